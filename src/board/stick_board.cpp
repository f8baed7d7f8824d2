// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "board/stick_board.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quelt {

namespace {

std::size_t CheckedIndex(StickIndex k) {
  if (k < 0 || k >= kSlotCount) {
    throw std::out_of_range("stick index " + std::to_string(k) + " is outside 0 to 219");
  }
  return static_cast<std::size_t>(k);
}

// How many positions a grid line leaves out at each end: the octagon's cut corners.
constexpr int Inset(int line) { return line <= 3 ? 3 - line : (line >= 7 ? line - 7 : 0); }

}  // namespace

void StickBoard::PrepareSlots() { states_.fill(StickState::Hidden); }

void StickBoard::LayOutOctagon() {
  for (int i = 0; i <= 10; ++i) {
    const int inset = Inset(i);
    for (int j = inset; j <= 9 - inset; ++j) {
      // Inner sticks are free; the two at the ends of each line are border sticks, except on
      // the long lines 4 to 6, and lines 0 and 10 are border all along. The vertical sticks
      // are the horizontal ones transposed, so each pair shares its state.
      const bool inner = (j != inset && j != 9 - inset) || (4 <= i && i <= 6);
      const StickState state = inner && i % 10 != 0 ? StickState::Free : StickState::Drawn;
      SetStickState(10 * i + j, state);
      SetStickState(kHorizontalCount + 10 * i + j, state);
    }
  }
}

void StickBoard::ConfirmLastMove() {
  std::ranges::replace(states_, StickState::LastMove, StickState::Drawn);
}

bool IsSpareSlot(StickIndex k) {
  CheckedIndex(k);
  const int line = (IsHorizontal(k) ? k : k - kHorizontalCount) / 10;
  const int j = k % 10;
  return j < Inset(line) || j > 9 - Inset(line);
}

CellSideIndexes CellSides(int r, int c) {
  return {10 * r + c, 10 * (r + 1) + c, kHorizontalCount + 10 * c + r,
          kHorizontalCount + 10 * (c + 1) + r};
}

std::array<NeighbourCell, 2> CellsBeside(StickIndex k) {
  CheckedIndex(k);
  const int j = k % 10;
  if (IsHorizontal(k)) {
    const int i = k / 10;
    return {{{{i - 1, j}, {k - 10, 110 + 10 * j + i - 1, 110 + 10 * (j + 1) + i - 1}},
             {{i, j}, {k + 10, 110 + 10 * j + i, 110 + 10 * (j + 1) + i}}}};
  }
  const int i = k / 10 - 11;
  return {{{{j, i - 1}, {k - 10, 10 * j + i - 1, 10 * (j + 1) + i - 1}},
           {{j, i}, {k + 10, 10 * j + i, 10 * (j + 1) + i}}}};
}

bool OtherSidesDrawn(const StickBoard& sticks, const NeighbourCell& beside) {
  for (StickIndex side : beside.otherSides) {
    if (sticks.GetStickState(side) != StickState::Drawn) return false;
  }
  return true;
}

bool OnBoard(const StickBoard& sticks, Cell cell) {
  if (cell.row < 0 || cell.row >= kGridSize || cell.column < 0 || cell.column >= kGridSize) {
    return false;
  }
  const CellSideIndexes s = CellSides(cell.row, cell.column);
  for (StickIndex side : {s.top, s.bottom, s.left, s.right}) {
    if (sticks.GetStickState(side) == StickState::Hidden) return false;
  }
  return true;
}

}  // namespace quelt
