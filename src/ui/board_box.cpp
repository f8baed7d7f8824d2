#include "ui/board_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "ui/controls.h"
#include "ui/pictures.h"

namespace quelt::ui {

QColor FromColourWord(ColourWord word) {
  return QColor(static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                static_cast<int>((word >> 16) & 0xFF));
}

BoardBox::BoardBox(const StickBoard& sticks, QWidget* parent) : QWidget(parent), sticks_(sticks) {
  setObjectName(QStringLiteral("Picture1"));
  setGeometry(0, 0, kWidth, kHeight);
}

QPoint BoardBox::BoardToWidget(QPoint board) { return board + QPoint(kSunkenEdge, kSunkenEdge); }

void BoardBox::SetBackgroundPicture(const Picture& picture) {
  background_ = &picture;
  painted_.clear();
  ++revision_;
  update();
}

void BoardBox::PaintIntoImage(const Picture& picture, QPoint topLeft) {
  painted_.push_back({&picture, topLeft});
  ++revision_;
  update();
}

void BoardBox::PaintPersistentImage(QPainter& painter, QPoint origin,
                                    qreal devicePixelRatio) const {
  painter.save();
  painter.setClipRect(QRect(origin, QSize(kInnerWidth, kInnerHeight)), Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The box's own colour, wholly covered by the larger paper.
  painter.fillRect(QRect(origin, QSize(kInnerWidth, kInnerHeight)), Qt::black);
  if (background_ != nullptr) painter.drawPixmap(origin, background_->ForRatio(devicePixelRatio));
  for (const Painted& p : painted_) {
    painter.drawPixmap(origin + p.topLeft, p.picture->ForRatio(devicePixelRatio));
  }
  painter.restore();
}

QImage BoardBox::RenderPersistentImage(qreal devicePixelRatio) const {
  QImage image(QSize(kInnerWidth, kInnerHeight) * devicePixelRatio, QImage::Format_RGB32);
  image.setDevicePixelRatio(devicePixelRatio);
  QPainter painter(&image);
  PaintPersistentImage(painter, QPoint(0, 0), devicePixelRatio);
  return image;
}

int BoardBox::StickAt(QPoint board) const {
  if (board.x() < 0 || board.y() < 0 || board.x() >= kInnerWidth || board.y() >= kInnerHeight) {
    return -1;
  }
  for (int i = kSlotCount - 1; i >= 0; --i) {
    const Slot& s = sticks_.slot(i);
    if (!s.visible) continue;
    if (board.x() >= s.left && board.x() < s.left + s.width && board.y() >= s.top &&
        board.y() < s.top + s.height) {
      return i;
    }
  }
  return -1;
}

void BoardBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  PaintSunkenEdge(painter, rect());
  const QRect inner(BoardToWidget(QPoint(0, 0)), QSize(kInnerWidth, kInnerHeight));
  painter.setClipRect(inner);
  PaintPersistentImage(painter, inner.topLeft(), PixelRatioOf(painter));
  // Each stick: a plain one-pixel black frame within its rectangle, its colour inside. A slot
  // without a border would show its colour alone; every stick on the board has one. (The grey
  // design picture of a slot is never shown: a slot carries it only while it is off the board.)
  for (int i = 0; i < kSlotCount; ++i) {
    const Slot& s = sticks_.slot(i);
    if (!s.visible) continue;
    const QRect r(BoardToWidget(QPoint(s.left, s.top)), QSize(s.width, s.height));
    if (s.border == Border::FixedSingle) {
      painter.fillRect(r, Qt::black);
      painter.fillRect(r.adjusted(1, 1, -1, -1), FromColourWord(s.colour));
    } else {
      painter.fillRect(r, FromColourWord(s.colour));
    }
  }
}

void BoardBox::mousePressEvent(QMouseEvent* event) {
  event->accept();
  const QPointF at = event->position() - QPointF(kSunkenEdge, kSunkenEdge);
  const QPoint pixel(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
  const int index = StickAt(pixel);
  if (index < 0) return;

  // Every button and modifier makes the same move.
  emit stickPressed(static_cast<std::int16_t>(index));
}

}  // namespace quelt::ui
