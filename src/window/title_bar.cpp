// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "window/title_bar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTitleBar>
#include <QWindow>

namespace quelt::window {

// Paints, size queries and mouse hit tests each start from a fresh Option(), so the bar on screen
// and the spots that answer a press follow the same description. The window's events arrive
// through an event filter, which fits the bar to the window's width and repaints it when the
// title, icon or activation changes. A left press on a button is held in pressed_ until the left
// release, which decides whether the button acts.
TitleBar::TitleBar(QWidget* window) : QWidget(window), window_(window) {
  setObjectName(QStringLiteral("titleBar"));
  window_->installEventFilter(this);
}

QStyleOptionTitleBar TitleBar::Option() const {
  QStyleOptionTitleBar option;
  option.initFrom(this);
  option.text = window_->windowTitle();
  option.icon = window_->windowIcon();
  option.titleBarFlags = Qt::Window | kButtons;
  option.subControls = QStyle::SC_All;
  option.activeSubControls = pressed_;
  if (pressed_ != QStyle::SC_None) option.state |= QStyle::State_Sunken;
  if (window_->isActiveWindow()) {
    option.titleBarState = Qt::WindowActive;
    option.state |= QStyle::State_Active;
  } else {
    option.titleBarState = Qt::WindowNoState;
    option.state &= ~QStyle::State_Active;
  }
  return option;
}

QSize TitleBar::sizeHint() const {
  const QStyleOptionTitleBar option = Option();
  return {window_->width(), style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this)};
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::Resize:
        // The bar is a plain child outside any layout, so its width follows the window only
        // through this call.
        setGeometry(0, 0, window_->width(), sizeHint().height());
        break;
      case QEvent::WindowTitleChange:
      case QEvent::WindowIconChange:
      case QEvent::ActivationChange:
        update();
        break;
      default:
        break;
    }
  }
  // The base filter returns false, so the window still handles its own event.
  return QWidget::eventFilter(watched, event);
}

void TitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QStyleOptionTitleBar option = Option();
  style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QStyleOptionTitleBar option = Option();
  const QStyle::SubControl hit = style()->hitTestComplexControl(QStyle::CC_TitleBar, &option,
                                                                event->position().toPoint(), this);
  if (hit == QStyle::SC_TitleBarCloseButton || hit == QStyle::SC_TitleBarMinButton) {
    pressed_ = hit;
    update();
  } else if (QWindow* handle = window_->windowHandle()) {
    // The window system takes over the drag from here; pressed_ stays SC_None, so a later release
    // does nothing.
    handle->startSystemMove();
  }
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pressed_ == QStyle::SC_None) return;
  const QStyleOptionTitleBar option = Option();
  const QStyle::SubControl released = style()->hitTestComplexControl(
      QStyle::CC_TitleBar, &option, event->position().toPoint(), this);
  const QStyle::SubControl pressed = pressed_;
  // Cleared before the comparison, so the button is drawn raised again even when the release
  // misses it.
  pressed_ = QStyle::SC_None;
  update();
  // Pressing close and releasing over minimise, or off the bar, does neither.
  if (released != pressed) return;
  if (pressed == QStyle::SC_TitleBarCloseButton) {
    window_->close();
  } else {
    window_->showMinimized();
  }
}

}  // namespace quelt::window
