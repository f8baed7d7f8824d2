// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "window/title_bar.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace quelt::window {

namespace {

// The measures of the toolkit's own title bar: the icon's square and its place, the gap between
// buttons and the right margin after the last.
constexpr int kIconSize = 22;
constexpr int kIconLeft = 8;
constexpr int kIconTop = 4;
constexpr int kSpacing = 5;
constexpr int kRightMargin = 8;
constexpr int kTitlePixels = 14;

// The bar's colours come from the application's palette, not the window's, as the toolkit's
// own bar takes them.
QColor Background() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Window); }

QColor Foreground(bool active) {
  return QGuiApplication::palette().color(active ? QPalette::Active : QPalette::Disabled,
                                          QPalette::WindowText);
}

}  // namespace

TitleBar::TitleBar(QWidget* window)
    : QWidget(window),
      window_(window),
      minimise_(new TitleBarButton(TitleBarButton::Glyph::kMinimise, this)),
      close_(new TitleBarButton(TitleBarButton::Glyph::kClose, this)),
      menu_(new QMenu(this)) {
  setObjectName(QStringLiteral("titleBar"));
  minimise_->setObjectName(QStringLiteral("minimiseButton"));
  minimise_->setAccessibleName(QStringLiteral("Minimise"));
  close_->setObjectName(QStringLiteral("closeButton"));
  close_->setAccessibleName(QStringLiteral("Close"));
  connect(minimise_, &QAbstractButton::clicked, window_, &QWidget::showMinimized);
  connect(close_, &QAbstractButton::clicked, window_, &QWidget::close);

  menu_->setObjectName(QStringLiteral("windowMenu"));
  menu_->addAction(QStringLiteral("Minimise"), window_, &QWidget::showMinimized);
  move_ = menu_->addAction(QStringLiteral("Move"), this, &TitleBar::Move);
  menu_->addAction(QStringLiteral("Close"), window_, &QWidget::close);
  // Compositors move a window only while a button is held: Move starts at the press on it, and
  // the window follows the pointer until the button is let go.
  menu_->installEventFilter(this);

  window_->installEventFilter(this);
  setGeometry(0, 0, window_->width(), kHeight);
  PlaceButtons();
}

QSize TitleBar::sizeHint() const { return {window_->width(), kHeight}; }

void TitleBar::PlaceButtons() {
  const int top = (kHeight - TitleBarButton::kSize) / 2;
  const int closeLeft = width() - kRightMargin - TitleBarButton::kSize;
  close_->setGeometry(closeLeft, top, TitleBarButton::kSize, TitleBarButton::kSize);
  minimise_->setGeometry(closeLeft - kSpacing - TitleBarButton::kSize, top, TitleBarButton::kSize,
                         TitleBarButton::kSize);
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == menu_ && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::LeftButton &&
        menu_->actionAt(press->position().toPoint()) == move_) {
      menu_->close();
      Move();
      return true;
    }
  }
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Resize:
        setGeometry(0, 0, window_->width(), kHeight);
        PlaceButtons();
        break;
      case QEvent::WindowTitleChange: {
        // Screen readers read the bar by the window's title.
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        update();
        break;
      }
      case QEvent::WindowIconChange:
      case QEvent::ActivationChange:
        update();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!painter.isActive()) return;
  painter.fillRect(rect(), Background());

  const QIcon icon = window_->windowIcon();
  int titleLeft = kIconLeft;
  if (!icon.isNull()) {
    icon.paint(&painter, kIconLeft, kIconTop, kIconSize, kIconSize);
    titleLeft += kIconSize + kSpacing;
  }
  // The title is centred on the whole bar, and cut short before the icon and the buttons.
  QFont font = painter.font();
  font.setPixelSize(kTitlePixels);
  painter.setFont(font);
  painter.setPen(Foreground(window_->isActiveWindow()));
  painter.setClipRect(QRect(QPoint(titleLeft, 0), QPoint(minimise_->x() - kSpacing, kHeight - 1)));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, window_->windowTitle());
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Move();
}

// A right-click here or on a button, which leaves it to the bar.
void TitleBar::contextMenuEvent(QContextMenuEvent* event) { menu_->popup(event->globalPos()); }

void TitleBar::Move() {
  // The compositor moves the window with the pointer while the button is held.
  if (QWindow* handle = window_->windowHandle()) handle->startSystemMove();
}

TitleBarButton::TitleBarButton(Glyph glyph, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph) {
  setFocusPolicy(Qt::NoFocus);
  // Repainted as the pointer comes and goes.
  setAttribute(Qt::WA_Hover);
}

QSize TitleBarButton::sizeHint() const { return {kSize, kSize}; }

void TitleBarButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!painter.isActive()) return;
  const QColor foreground = Foreground(isActiveWindow());
  const QRectF area = rect();
  painter.setRenderHint(QPainter::Antialiasing);
  if (isDown() || underMouse()) {
    QColor shade = foreground;
    shade.setAlpha(isDown() ? 80 : 40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(area, 4, 4);
  }
  QPen pen(foreground);
  pen.setWidth(2);
  painter.setPen(pen);
  if (glyph_ == Glyph::kClose) {
    // A cross a little under half the button's height.
    const qreal cross = area.height() / 2.3;
    const QRectF box(area.center() - QPointF(cross / 2, cross / 2), QSizeF(cross, cross));
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.topRight());
  } else {
    // A bar along the foot of the button's inner square.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF inner = area.adjusted(5, 5, -5, -5);
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
  }
}

}  // namespace quelt::window
