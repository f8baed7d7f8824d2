// The board box: the paper with the claimed cells' tokens painted into it, and the sticks on
// top, drawn and hit-tested from the game's stick slots.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <cstdint>

#include "board/stick_board.h"

namespace quelt::ui {

class BoardBox : public QWidget {
  Q_OBJECT

 public:
  // The box is larger than the window's client area: its right and bottom edges lie beyond it,
  // so only 345 x 345 of its inner area ever shows.
  static constexpr int kWidth = 352;
  static constexpr int kHeight = 349;
  static constexpr int kInnerWidth = kWidth - 4;
  static constexpr int kInnerHeight = kHeight - 4;

  BoardBox(const StickBoard& sticks, QWidget* parent);

  // Board coordinates start at the top-left corner of the inner area, inside the sunken edge.
  static QPoint BoardToWidget(QPoint board);

  // Sets the background picture, which resets the persistent image to the bare picture.
  void SetBackgroundPicture(const QPixmap& picture);
  // Paints a picture into the persistent image at a board pixel, at its natural size; its
  // transparent pixels leave the image as it was.
  void PaintIntoImage(const QPixmap& picture, QPoint topLeft);
  const QPixmap& persistentImage() const { return image_; }

  // The visible stick under a board pixel, or -1. Sticks are painted in index order, so where
  // sticks overlap (at the grid points and where neighbours on one line meet) the one with the
  // higher index lies on top and takes the press: a vertical stick over a horizontal one, and
  // of two neighbours on a line the lower or right one. Pixels outside the inner area belong to
  // no stick, since the sticks of grid line 0 are cut at the edge.
  int StickAt(QPoint board) const;

 signals:
  // A press of any mouse button on a visible stick: Button 1 left, 2 right, 4 middle; Shift
  // 1 shift, 2 control, 4 alt; X, Y the position within the stick in pixels.
  void stickPressed(std::int16_t index, std::int16_t button, std::int16_t shift, float x, float y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  const StickBoard& sticks_;
  QPixmap image_;
};

// A colour word, red in the low byte and blue in the high byte, as a colour.
QColor FromColourWord(ColourWord word);

}  // namespace quelt::ui
