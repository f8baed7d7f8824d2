// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "ui/board_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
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

QRect BoardBox::StickOnScreen(const Slot& slot, qreal devicePixelRatio) {
  // The corner is rounded to the screen pixel nearest to it, the size on its own, so that no
  // stick comes out a pixel wider or narrower than its like.
  const QPoint corner = BoardToWidget(QPoint(slot.left, slot.top));
  return QRect(qRound(corner.x() * devicePixelRatio), qRound(corner.y() * devicePixelRatio),
               qRound(slot.width * devicePixelRatio), qRound(slot.height * devicePixelRatio));
}

int BoardBox::StickFrameOnScreen(qreal devicePixelRatio) {
  return std::max(1, qRound(devicePixelRatio));
}

QRect BoardBox::InnerOnScreen(qreal devicePixelRatio) {
  return QRect(
      QPoint(qRound(kSunkenEdge * devicePixelRatio), qRound(kSunkenEdge * devicePixelRatio)),
      QPoint(qRound((kSunkenEdge + kInnerWidth) * devicePixelRatio) - 1,
             qRound((kSunkenEdge + kInnerHeight) * devicePixelRatio) - 1));
}

int BoardBox::StickOnScreenPixel(QPoint pixel, qreal devicePixelRatio) const {
  if (!InnerOnScreen(devicePixelRatio).contains(pixel)) return -1;
  for (int i = kSlotCount - 1; i >= 0; --i) {
    const Slot& s = sticks_.slot(i);
    if (s.visible && StickOnScreen(s, devicePixelRatio).contains(pixel)) return i;
  }
  return -1;
}

QPointF BoardBox::CornerOnScreen(qreal devicePixelRatio) const {
  return QPointF(mapTo(window(), QPoint(0, 0))) * devicePixelRatio;
}

int BoardBox::StickUnder(QPointF point, qreal devicePixelRatio) const {
  // The sticks are drawn from the screen pixel nearest to the box's corner (see paintEvent);
  // the pointer lies on the screen pixel that contains it. A hair of tolerance keeps a pointer
  // given in whole screen pixels on its own pixel after the division into window pixels.
  const QPointF corner = CornerOnScreen(devicePixelRatio);
  const QPointF onScreen = point * devicePixelRatio + corner;
  const QPoint pixel(static_cast<int>(std::floor(onScreen.x() + 1e-6)) - qRound(corner.x()),
                     static_cast<int>(std::floor(onScreen.y() + 1e-6)) - qRound(corner.y()));
  return StickOnScreenPixel(pixel, devicePixelRatio);
}

int BoardBox::StickAt(QPoint board) const { return StickOnScreenPixel(BoardToWidget(board), 1.0); }

void BoardBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  PaintSunkenEdge(painter, rect());
  const QRect inner(BoardToWidget(QPoint(0, 0)), QSize(kInnerWidth, kInnerHeight));
  painter.setClipRect(inner);
  const qreal ratio = PixelRatioOf(painter);
  PaintPersistentImage(painter, inner.topLeft(), ratio);

  // The sticks, in screen pixels counted from the one nearest to the box's corner, whether the
  // box lies on the pixel grid or, below a menu bar of a height such as 19 at a ratio of 1.5,
  // half a pixel off it. Each: a plain black frame within its rectangle, its colour inside. A
  // slot without a border would show its colour alone; every stick on the board has one. (The
  // grey design picture of a slot is never shown: a slot carries it only while it is off the
  // board.)
  const QPointF corner(painter.deviceTransform().dx(), painter.deviceTransform().dy());
  painter.scale(1.0 / ratio, 1.0 / ratio);
  painter.translate(qRound(corner.x()) - corner.x(), qRound(corner.y()) - corner.y());
  // Cut at the same screen pixels as the presses that take a stick.
  painter.setClipRect(InnerOnScreen(ratio));
  const int frame = StickFrameOnScreen(ratio);
  for (int i = 0; i < kSlotCount; ++i) {
    const Slot& s = sticks_.slot(i);
    if (!s.visible) continue;
    const QRect r = StickOnScreen(s, ratio);
    if (s.border == Border::FixedSingle) {
      painter.fillRect(r, Qt::black);
      painter.fillRect(r.adjusted(frame, frame, -frame, -frame), FromColourWord(s.colour));
    } else {
      painter.fillRect(r, FromColourWord(s.colour));
    }
  }
}

void BoardBox::mousePressEvent(QMouseEvent* event) {
  event->accept();
  const int index = StickUnder(event->position(), devicePixelRatioF());
  if (index < 0) return;
  // Every button and modifier makes the same move.
  emit stickPressed(static_cast<std::int16_t>(index));
}

}  // namespace quelt::ui
