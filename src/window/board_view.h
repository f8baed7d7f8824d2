// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The board view: the paper with the claimed cells' tokens, and the sticks on top, all drawn
// from the game's state on every paint; a press on a stick is reported by its index.
#pragma once

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <array>
#include <optional>

#include "board/stick_board.h"
#include "game/game.h"

namespace quelt::window {

class Picture;

// Board pixels are those of the board's inner area, inside its sunken edge, y downwards; the
// grid lines lie 34 pixels apart.
inline constexpr int kGridSpacing = 34;

// A stick's rectangle in board pixels, frame included: 36 x 9 for a horizontal stick, 9 x 41
// for a vertical one, starting a pixel before its grid point. Checked: an index outside 0 to
// 219 throws.
QRect StickRect(StickIndex k);
// The top-left corner at which a claimed cell's token, kTokenSide pixels square, is painted,
// wholly inside it.
QPoint TokenPosition(Cell cell);
inline constexpr int kTokenSide = 20;

// How each stick state shows. A hidden slot shows nothing.
inline constexpr QColor kDrawnColour = QColor(0, 0, 0);
inline constexpr QColor kLastMoveColour = QColor(255, 0, 0);
inline constexpr QColor kFreeHorizontalColour = QColor(128, 255, 128);
inline constexpr QColor kFreeVerticalColour = QColor(144, 255, 128);
// The colour inside the frame of a stick on the board; a hidden slot has none (it throws).
QColor StickColour(StickIndex k, StickState state);

class BoardView : public QWidget {
  Q_OBJECT

 public:
  // The box is larger than the window's client area: its right and bottom edges lie beyond it,
  // so only 345 x 345 of its inner area ever shows.
  static constexpr int kWidth = 352;
  static constexpr int kHeight = 349;
  static constexpr int kInnerWidth = kWidth - 4;
  static constexpr int kInnerHeight = kHeight - 4;

  // The game and the pictures must outlive the view. tokens: Blue's and Yellow's.
  BoardView(const Game& game, const Picture& paper, const std::array<const Picture*, 2>& tokens,
            QWidget* parent);

  static QPoint BoardToWidget(QPoint board);

  // Repaints what differs between the game's state and what the view last showed: the sticks
  // that changed state and the cells that changed hands, or everything the first time. A move
  // repaints a few sticks, not the whole paper. The board, a graphic named "Board" to a screen
  // reader, is described by Summary() from then on.
  void ShowState();
  // What the board shows, in words: "Blue 3, Yellow 2, 120 free sticks left".
  QString Summary() const;

 signals:
  // A press of any mouse button, with any modifier, on the stick `index`.
  void stickPressed(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Where a stick is drawn on a screen of a device pixel ratio: its rectangle in screen pixels
  // from the box's top-left corner. Every stick of one size is the same number of screen pixels
  // wide and high wherever it lies, also at ratios such as 1.25, and its frame is
  // StickFrameOnScreen pixels wide, never less than one.
  static QRect StickOnScreen(StickIndex k, qreal devicePixelRatio);
  static int StickFrameOnScreen(qreal devicePixelRatio);
  // The inner area, inside the sunken edge, in screen pixels from the box's corner.
  static QRect InnerOnScreen(qreal devicePixelRatio);

  // The stick on the board drawn on the screen pixel `pixel`, counted from the box's top-left
  // corner, or -1. Sticks are painted in index order, so where sticks overlap (at the grid
  // points and where neighbours on one line meet) the one with the higher index lies on top and
  // takes the press: a vertical stick over a horizontal one, and of two neighbours on a line the
  // lower or right one. Pixels outside the inner area belong to no stick, since the sticks of
  // grid line 0 are cut at the edge.
  int StickOnScreenPixel(QPoint pixel, qreal devicePixelRatio) const;
  // The stick under the pointer at a point of the box in window pixels, which are fractions of
  // screen pixels at fractional ratios, as the box lies in its window now.
  int StickUnder(QPointF point, qreal devicePixelRatio) const;
  // The box's top-left corner in the screen pixels of its window; a fraction of a pixel off the
  // pixel grid where the menu bar's height times the ratio is not whole.
  QPointF CornerOnScreen(qreal devicePixelRatio) const;
  // Draws the paper and the tokens with the inner area's top-left corner at `origin`.
  void PaintBoardPicture(QPainter& painter, QPoint origin, qreal devicePixelRatio) const;

  const Game& game_;
  const Picture& paper_;
  std::array<const Picture*, 2> tokens_;
  // What ShowState last asked to be painted.
  std::optional<StickBoard> shownSticks_;
  std::array<std::optional<Player>, kGridSize * kGridSize> shownClaims_{};
};

}  // namespace quelt::window
