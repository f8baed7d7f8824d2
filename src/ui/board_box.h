// The board box: the paper with the claimed cells' tokens painted into it, and the sticks on
// top, drawn and hit-tested from the game's stick slots.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "board/stick_board.h"

namespace quelt::ui {

class Picture;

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

  // The persistent image: the background picture with the pictures painted into it since.
  // It is kept as the list of what was painted, in order, and drawn from that list at the
  // screen's current pixel density on every paint, so it stays sharp when the window moves to
  // a screen of another density. The pictures must outlive the box.
  //
  // Sets the background picture, which resets the persistent image to the bare picture.
  void SetBackgroundPicture(const Picture& picture);
  // Paints a picture into the persistent image at a board pixel, at its natural size; its
  // transparent pixels leave the image as it was.
  void PaintIntoImage(const Picture& picture, QPoint topLeft);
  // The persistent image as it looks at a device pixel ratio, and a number that changes
  // whenever the image does.
  QImage RenderPersistentImage(qreal devicePixelRatio) const;
  int imageRevision() const { return revision_; }

  // The visible stick under a board pixel, or -1. Sticks are painted in index order, so where
  // sticks overlap (at the grid points and where neighbours on one line meet) the one with the
  // higher index lies on top and takes the press: a vertical stick over a horizontal one, and
  // of two neighbours on a line the lower or right one. Pixels outside the inner area belong to
  // no stick, since the sticks of grid line 0 are cut at the edge.
  int StickAt(QPoint board) const;

 signals:
  // A press of any mouse button, with any modifier, on the visible stick `index`.
  void stickPressed(std::int16_t index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  struct Painted {
    const Picture* picture;
    QPoint topLeft;  // board pixels
  };
  // Draws the persistent image with its top-left corner at `origin`.
  void PaintPersistentImage(QPainter& painter, QPoint origin, qreal devicePixelRatio) const;

  const StickBoard& sticks_;
  const Picture* background_ = nullptr;
  std::vector<Painted> painted_;
  int revision_ = 0;
};

// A colour word, red in the low byte and blue in the high byte, as a colour.
QColor FromColourWord(ColourWord word);

}  // namespace quelt::ui
