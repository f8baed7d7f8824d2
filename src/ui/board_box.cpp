#include "ui/board_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "ui/controls.h"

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

void BoardBox::SetBackgroundPicture(const QPixmap& picture) {
  // The image is kept at the screen's pixel density, so tokens painted into it stay sharp.
  const qreal ratio = devicePixelRatioF();
  image_ = QPixmap(QSize(kInnerWidth, kInnerHeight) * ratio);
  image_.setDevicePixelRatio(ratio);
  image_.fill(Qt::black);  // the box's own colour, wholly covered by the larger paper
  QPainter painter(&image_);
  painter.drawPixmap(0, 0, picture);
  painter.end();
  update();
}

void BoardBox::PaintIntoImage(const QPixmap& picture, QPoint topLeft) {
  QPainter painter(&image_);
  painter.drawPixmap(topLeft, picture);
  painter.end();
  update();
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
  painter.drawPixmap(inner.topLeft(), image_);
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

  // Qt numbers the three buttons as the game does (1 left, 2 right, 4 middle); any other
  // button is a press too, and makes the same move.
  const auto button = static_cast<std::int16_t>(event->button() & 0x7FFF);
  const Qt::KeyboardModifiers mods = event->modifiers();
  const auto shift = static_cast<std::int16_t>((mods.testFlag(Qt::ShiftModifier) ? 1 : 0) |
                                               (mods.testFlag(Qt::ControlModifier) ? 2 : 0) |
                                               (mods.testFlag(Qt::AltModifier) ? 4 : 0));
  const Slot& s = sticks_.slot(index);
  emit stickPressed(static_cast<std::int16_t>(index), button, shift,
                    static_cast<float>(at.x() - s.left), static_cast<float>(at.y() - s.top));
}

}  // namespace quelt::ui
