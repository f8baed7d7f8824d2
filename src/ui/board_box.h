// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The board box: the paper with the claimed cells' tokens painted into it, and the sticks on
// top, drawn and hit-tested from the game's stick slots.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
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

  // Where a stick is drawn on a screen of a device pixel ratio: its rectangle in screen pixels
  // from the box's top-left corner. Every stick of one size is the same number of screen pixels
  // wide and high wherever it lies, also at ratios such as 1.25, and its frame is
  // StickFrameOnScreen pixels wide, never less than one.
  static QRect StickOnScreen(const Slot& slot, qreal devicePixelRatio);
  static int StickFrameOnScreen(qreal devicePixelRatio);
  // The inner area, inside the sunken edge, in screen pixels from the box's corner.
  static QRect InnerOnScreen(qreal devicePixelRatio);

  // The visible stick drawn on the screen pixel `pixel`, counted from the box's top-left
  // corner, or -1. Sticks are painted in index order, so where sticks overlap (at the grid
  // points and where neighbours on one line meet) the one with the higher index lies on top and
  // takes the press: a vertical stick over a horizontal one, and of two neighbours on a line the
  // lower or right one. Pixels outside the inner area belong to no stick, since the sticks of
  // grid line 0 are cut at the edge.
  int StickOnScreenPixel(QPoint pixel, qreal devicePixelRatio) const;
  // The stick under the pointer at a point of the box in window pixels, which are fractions of
  // screen pixels at fractional ratios, as the box lies in its window now.
  int StickUnder(QPointF point, qreal devicePixelRatio) const;
  // The stick at the board pixel `board` on a screen of ratio 1.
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
  // The box's top-left corner in the screen pixels of its window; a fraction of a pixel off the
  // pixel grid where the menu bar's height times the ratio is not whole.
  QPointF CornerOnScreen(qreal devicePixelRatio) const;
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
