// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "board/stick_board.h"

#include <stdexcept>
#include <string>

#include "board/int16.h"

namespace quelt {

namespace {

void CheckIndex(int index) {
  if (index < 0 || index >= kSlotCount) {
    throw std::out_of_range("stick index " + std::to_string(index) + " is outside 0 to 219");
  }
}

}  // namespace

StickBoard::StickBoard() { slots_.at(kLightGreenDesignSlot).colour = kFreeHorizontal; }

Slot& StickBoard::slot(int index) {
  CheckIndex(index);
  return slots_.at(static_cast<std::size_t>(index));
}

const Slot& StickBoard::slot(int index) const {
  CheckIndex(index);
  return slots_.at(static_cast<std::size_t>(index));
}

StickState StickBoard::GetStickState(int index) const {
  const Slot& s = slot(index);
  if (!s.visible) return StickState::Hidden;
  if (s.colour == kBlack) return StickState::Drawn;
  if (s.colour == kRed) return StickState::LastMove;
  return StickState::Free;
}

void StickBoard::PrepareSlots() {
  for (int i = 0; i < kSlotCount; ++i) {
    Slot& s = slot(i);
    s.container = Container::Board;
    s.persistentDrawing = true;
    s.visible = false;
  }
}

void StickBoard::LayOutOctagon() {
  // A board stick shows no picture, only its fixed single border and its colour inside.
  auto place = [](Slot& s, int left, int top, int width, int height) {
    s.hasPicture = false;
    s.width = To16(width);
    s.height = To16(height);
    s.border = Border::FixedSingle;
    s.left = To16(left);
    s.top = To16(top);
  };
  int inset = 3;
  for (int i = 0; i <= 10; ++i) {
    for (int j = inset; j <= 9 - inset; ++j) {
      Slot& h = slot(10 * i + j);
      Slot& v = slot(110 + 10 * i + j);
      place(h, kGridSpacing * j - 1, kGridSpacing * i - 1, 36, 9);
      place(v, kGridSpacing * i - 1, kGridSpacing * j - 1, 9, 41);

      // Inner sticks are green; the two at the ends of each line are border sticks, except on
      // the long lines 4 to 6, and lines 0 and 10 are border all along.
      const bool inner = (j != inset && j != 9 - inset) || (4 <= i && i <= 6);
      if (inner && i % 10 != 0) {
        h.colour = kFreeHorizontal;
        v.colour = kFreeVertical;
      } else {
        h.colour = kBlack;
        v.colour = kBlack;
      }
      h.visible = true;
      v.visible = true;
    }
    if (i < 3) --inset;
    if (i > 6) ++inset;
  }
}

bool IsSpareSlot(int index) {
  CheckIndex(index);
  const int k = IsHorizontal(index) ? index : index - kHorizontalCount;
  const int line = k / 10;
  const int j = k % 10;
  const int inset = line <= 3 ? 3 - line : (line >= 7 ? line - 7 : 0);
  return j < inset || j > 9 - inset;
}

CellSideIndexes CellSides(int row, int column) {
  return {To16(10 * row + column), To16(10 * (row + 1) + column), To16(110 + 10 * column + row),
          To16(110 + 10 * (column + 1) + row)};
}

std::array<NeighbourCell, 2> CellsBeside(StickIndex k) {
  CheckIndex(k);
  if (IsHorizontal(k)) {
    const int i = k / 10;
    const int j = k % 10;
    return {{{{To16(i - 1), To16(j)},
              {To16(k - 10), To16(110 + 10 * j + i - 1), To16(110 + 10 * (j + 1) + i - 1)}},
             {{To16(i), To16(j)},
              {To16(k + 10), To16(110 + 10 * j + i), To16(110 + 10 * (j + 1) + i)}}}};
  }
  const int i = k / 10 - 11;
  const int j = k % 10;
  return {
      {{{To16(j), To16(i - 1)}, {To16(k - 10), To16(10 * j + i - 1), To16(10 * (j + 1) + i - 1)}},
       {{To16(j), To16(i)}, {To16(k + 10), To16(10 * j + i), To16(10 * (j + 1) + i)}}}};
}

Pixel TokenPosition(Cell cell) {
  return {To16(kGridSpacing * cell.column + 10), To16(kGridSpacing * cell.row + 10)};
}

}  // namespace quelt
