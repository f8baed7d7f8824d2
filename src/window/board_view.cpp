// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "window/board_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "window/controls.h"
#include "window/pictures.h"

namespace quelt::window {

namespace {

std::array<QRect, kSlotCount> StickRects() {
  std::array<QRect, kSlotCount> rects;
  for (StickIndex k = 0; k < kSlotCount; ++k) {
    // Stick (line i, position j); the vertical sticks are the horizontal ones transposed.
    const int i = (IsHorizontal(k) ? k : k - kHorizontalCount) / 10;
    const int j = k % 10;
    rects.at(static_cast<std::size_t>(k)) =
        IsHorizontal(k) ? QRect(kGridSpacing * j - 1, kGridSpacing * i - 1, 36, 9)
                        : QRect(kGridSpacing * i - 1, kGridSpacing * j - 1, 9, 41);
  }
  return rects;
}

}  // namespace

QRect StickRect(StickIndex k) {
  static const std::array<QRect, kSlotCount> rects = StickRects();
  if (k < 0 || k >= kSlotCount) {
    throw std::out_of_range("stick index " + std::to_string(k) + " is outside 0 to 219");
  }
  return rects.at(static_cast<std::size_t>(k));
}

QPoint TokenPosition(Cell cell) {
  return QPoint(kGridSpacing * cell.column + 10, kGridSpacing * cell.row + 10);
}

QColor StickColour(StickIndex k, StickState state) {
  switch (state) {
    case StickState::Free:
      return IsHorizontal(k) ? kFreeHorizontalColour : kFreeVerticalColour;
    case StickState::LastMove:
      return kLastMoveColour;
    case StickState::Drawn:
      return kDrawnColour;
    case StickState::Hidden:
      break;
  }
  throw std::logic_error("stick " + std::to_string(k) + " is not on the board");
}

BoardView::BoardView(const Game& game, const Picture& paper,
                     const std::array<const Picture*, 2>& tokens, QWidget* parent)
    : QWidget(parent), game_(game), paper_(paper), tokens_(tokens) {
  setGeometry(0, 0, kWidth, kHeight);
  setAccessibleName(QStringLiteral("Board"));
}

QString BoardView::Summary() const {
  const auto free = std::ranges::count(game_.sticks().states(), StickState::Free);
  const QString left = free == 0   ? QStringLiteral("no free stick left")
                       : free == 1 ? QStringLiteral("1 free stick left")
                                   : QStringLiteral("%1 free sticks left").arg(free);
  return QStringLiteral("Blue %1, Yellow %2, %3")
      .arg(game_.Score(Player::Blue))
      .arg(game_.Score(Player::Yellow))
      .arg(left);
}

QPoint BoardView::BoardToWidget(QPoint board) { return board + QPoint(kSunkenEdge, kSunkenEdge); }

void BoardView::ShowState() {
  const StickBoard& sticks = game_.sticks();
  const bool everything = !shownSticks_.has_value();
  // Drawn on the screen, a rectangle moves by less than a screen pixel as it is rounded to the
  // screen's pixels; this margin, in window pixels, holds that at any ratio.
  const int margin = 1 + static_cast<int>(std::ceil(1.0 / devicePixelRatioF()));
  auto repaint = [this, margin](QRect board) {
    update(QRect(BoardToWidget(board.topLeft()), board.size())
               .adjusted(-margin, -margin, margin, margin));
  };
  if (everything) update();
  for (StickIndex k = 0; k < kSlotCount; ++k) {
    if (!everything && sticks.GetStickState(k) != shownSticks_->GetStickState(k)) {
      repaint(StickRect(k));
    }
  }
  const auto& claims = game_.claims();
  for (int row = 0; row < kGridSize; ++row) {
    for (int column = 0; column < kGridSize; ++column) {
      const auto i = static_cast<std::size_t>(row * kGridSize + column);
      if (!everything && claims.at(i) != shownClaims_.at(i))
        repaint(QRect(TokenPosition({row, column}), QSize(kTokenSide, kTokenSide)));
    }
  }
  shownSticks_ = sticks;
  shownClaims_ = claims;
  // Qt tells a screen reader of the new description.
  const QString summary = Summary();
  if (summary != accessibleDescription()) setAccessibleDescription(summary);
}

void BoardView::PaintBoardPicture(QPainter& painter, QPoint origin, qreal devicePixelRatio) const {
  painter.save();
  painter.setClipRect(QRect(origin, QSize(kInnerWidth, kInnerHeight)), Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The box's own colour, wholly covered by the larger paper.
  painter.fillRect(QRect(origin, QSize(kInnerWidth, kInnerHeight)), Qt::black);
  painter.drawPixmap(origin, paper_.ForRatio(devicePixelRatio));
  for (int row = 0; row < kGridSize; ++row) {
    for (int column = 0; column < kGridSize; ++column) {
      const Cell cell{row, column};
      const std::optional<Player> owner = game_.ClaimedBy(cell);
      if (!owner) continue;
      const Picture& token = *tokens_.at(static_cast<std::size_t>(*owner));
      painter.drawPixmap(origin + TokenPosition(cell), token.ForRatio(devicePixelRatio));
    }
  }
  painter.restore();
}

QRect BoardView::StickOnScreen(StickIndex k, qreal devicePixelRatio) {
  // The corner is rounded to the screen pixel nearest to it, the size on its own, so that no
  // stick comes out a pixel wider or narrower than its like.
  const QRect board = StickRect(k);
  const QPoint corner = BoardToWidget(board.topLeft());
  return QRect(qRound(corner.x() * devicePixelRatio), qRound(corner.y() * devicePixelRatio),
               qRound(board.width() * devicePixelRatio), qRound(board.height() * devicePixelRatio));
}

int BoardView::StickFrameOnScreen(qreal devicePixelRatio) {
  return std::max(1, qRound(devicePixelRatio));
}

QRect BoardView::InnerOnScreen(qreal devicePixelRatio) {
  return QRect(
      QPoint(qRound(kSunkenEdge * devicePixelRatio), qRound(kSunkenEdge * devicePixelRatio)),
      QPoint(qRound((kSunkenEdge + kInnerWidth) * devicePixelRatio) - 1,
             qRound((kSunkenEdge + kInnerHeight) * devicePixelRatio) - 1));
}

int BoardView::StickOnScreenPixel(QPoint pixel, qreal devicePixelRatio) const {
  if (!InnerOnScreen(devicePixelRatio).contains(pixel)) return -1;
  // Only the sticks of the grid lines near the pixel can hold it. A horizontal stick on line i
  // at position j covers board x from 34 j - 1 to 34 j + 34 and y from 34 i - 1 to 34 i + 7; a
  // vertical one the same transposed, reaching to 34 j + 39. The rounding to screen pixels moves an
  // edge by less than a screen pixel, so a margin of one screen pixel and one board pixel takes in
  // every stick that can hold the pixel; each is then tested on the screen, and the one with
  // the highest index wins.
  const QPointF board = QPointF(pixel) / devicePixelRatio - QPointF(kSunkenEdge, kSunkenEdge);
  const double margin = 1.0 + 1.0 / devicePixelRatio;
  // The lines (or positions along a line, up to `last`) whose sticks reach from `before` board
  // pixels before the line to `after` pixels after it, at the coordinate `at`.
  auto reaching = [margin](double at, int before, int after, int last) {
    return std::pair{
        std::max(0, static_cast<int>(std::ceil((at - after - margin) / kGridSpacing))),
        std::min(last, static_cast<int>(std::floor((at + before + margin) / kGridSpacing)))};
  };
  const StickBoard& sticks = game_.sticks();
  int found = -1;
  for (const bool horizontal : {true, false}) {
    // A horizontal stick's line lies across y and its position along x; a vertical one's the
    // other way round, and it is 40 pixels long where a horizontal one is 34.
    const double across = horizontal ? board.y() : board.x();
    const double along = horizontal ? board.x() : board.y();
    const auto [lineFrom, lineTo] = reaching(across, 1, 7, 10);
    const auto [positionFrom, positionTo] = reaching(along, 1, horizontal ? 34 : 39, 9);
    const int first = horizontal ? 0 : kHorizontalCount;
    for (int i = lineFrom; i <= lineTo; ++i) {
      for (int j = positionFrom; j <= positionTo; ++j) {
        const StickIndex k = first + 10 * i + j;
        if (k > found && sticks.GetStickState(k) != StickState::Hidden &&
            StickOnScreen(k, devicePixelRatio).contains(pixel)) {
          found = k;
        }
      }
    }
  }
  return found;
}

QPointF BoardView::CornerOnScreen(qreal devicePixelRatio) const {
  return QPointF(mapTo(window(), QPoint(0, 0))) * devicePixelRatio;
}

int BoardView::StickUnder(QPointF point, qreal devicePixelRatio) const {
  // The sticks are drawn from the screen pixel nearest to the box's corner (see paintEvent);
  // the pointer lies on the screen pixel that contains it. A hair of tolerance keeps a pointer
  // given in whole screen pixels on its own pixel after the division into window pixels.
  const QPointF corner = CornerOnScreen(devicePixelRatio);
  const QPointF onScreen = point * devicePixelRatio + corner;
  const QPoint pixel(static_cast<int>(std::floor(onScreen.x() + 1e-6)) - qRound(corner.x()),
                     static_cast<int>(std::floor(onScreen.y() + 1e-6)) - qRound(corner.y()));
  return StickOnScreenPixel(pixel, devicePixelRatio);
}

void BoardView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!painter.isActive()) return;  // no paint engine: nothing to draw on
  PaintSunkenEdge(painter, rect());
  const QRect inner(BoardToWidget(QPoint(0, 0)), QSize(kInnerWidth, kInnerHeight));
  painter.setClipRect(inner);
  const qreal ratio = PixelRatioOf(painter);
  PaintBoardPicture(painter, inner.topLeft(), ratio);

  // The sticks, in screen pixels counted from the one nearest to the box's corner, whether the
  // box lies on the pixel grid or, below a menu bar of a height such as 19 at a ratio of 1.5,
  // half a pixel off it. Each: a plain black frame within its rectangle, its state's colour
  // inside.
  const QPointF corner(painter.deviceTransform().dx(), painter.deviceTransform().dy());
  painter.scale(1.0 / ratio, 1.0 / ratio);
  painter.translate(qRound(corner.x()) - corner.x(), qRound(corner.y()) - corner.y());
  // Cut at the same screen pixels as the presses that take a stick.
  painter.setClipRect(InnerOnScreen(ratio));
  const int frame = StickFrameOnScreen(ratio);
  const StickBoard& sticks = game_.sticks();
  for (StickIndex k = 0; k < kSlotCount; ++k) {
    const StickState state = sticks.GetStickState(k);
    if (state == StickState::Hidden) continue;
    const QRect r = StickOnScreen(k, ratio);
    painter.fillRect(r, Qt::black);
    painter.fillRect(r.adjusted(frame, frame, -frame, -frame), StickColour(k, state));
  }
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Qt rounds the event's own position to a whole window pixel on its way to the box; the
  // global position keeps the fraction, and at fractional ratios a screen pixel is a fraction
  // of a window pixel.
  const int index = StickUnder(mapFromGlobal(event->globalPosition()), devicePixelRatioF());
  if (index < 0) return;
  // Every button and modifier makes the same move.
  emit stickPressed(index);
}

}  // namespace quelt::window
