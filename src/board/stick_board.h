// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The stick board: a fixed table of 220 stick slots, each hidden (not on the board) or holding
// one stick in a state, and the index arithmetic of the octagon's cells and their sides.
//
// Horizontal stick on grid line i between vertical lines j and j + 1: index 10 * i + j (0-109).
// Vertical stick on grid line i between horizontal lines j and j + 1: index 110 + 10 * i + j.
// Cell (r, c) lies in row r and column c of the 10 by 10 grid; the octagon covers 76 of them.
#pragma once

#include <array>
#include <cstdint>

namespace quelt {

using StickIndex = int;

inline constexpr int kSlotCount = 220;
inline constexpr int kHorizontalCount = 110;
inline constexpr int kGridSize = 10;  // rows and columns of cells
inline constexpr int kCellCount = 76;

// Hidden: the slot is not on the board. Free: not drawn yet. Drawn: a border stick or one drawn
// by an earlier move. LastMove: drawn by the last move, marked until the next accepted press.
enum class StickState : std::uint8_t { Hidden, Free, Drawn, LastMove };

struct Cell {
  int row;
  int column;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CellSideIndexes {
  StickIndex top;
  StickIndex bottom;
  StickIndex left;
  StickIndex right;
  friend bool operator==(const CellSideIndexes&, const CellSideIndexes&) = default;
};

// A cell beside a stick, with its three other sides, the side opposite the stick first.
struct NeighbourCell {
  Cell cell;
  std::array<StickIndex, 3> otherSides;
  friend bool operator==(const NeighbourCell&, const NeighbourCell&) = default;
};

class StickBoard {
 public:
  // Every slot hidden.
  StickBoard() = default;

  // Checked access: an index outside 0 to 219 throws std::out_of_range.
  StickState GetStickState(StickIndex k) const { return states_.at(static_cast<std::size_t>(k)); }
  void SetStickState(StickIndex k, StickState state) {
    states_.at(static_cast<std::size_t>(k)) = state;
  }
  // All 220 states in index order, for reading the whole board at once.
  const std::array<StickState, kSlotCount>& states() const { return states_; }

  // Takes every stick off the board.
  void PrepareSlots();
  // Puts the 172 sticks of the octagon on the board: the 40 of its border drawn, the 132 inside
  // free. With PrepareSlots first, the same board at every new game.
  void LayOutOctagon();
  // The stick of the last move, if any, becomes an ordinary drawn one.
  void ConfirmLastMove();

  friend bool operator==(const StickBoard&, const StickBoard&) = default;

 private:
  std::array<StickState, kSlotCount> states_{};
};

constexpr bool IsHorizontal(StickIndex k) { return k < kHorizontalCount; }

// True for the 48 slots that are never on the board.
bool IsSpareSlot(StickIndex k);

CellSideIndexes CellSides(int row, int column);

// The two cells beside a free stick: above then below for a horizontal stick, left then right
// for a vertical one. For a border stick one of them lies off the board and names slots that
// are hidden or outside 0 to 219; callers apply this to free sticks only.
std::array<NeighbourCell, 2> CellsBeside(StickIndex k);

// Whether the three other sides of a cell beside a stick are all drawn, so that drawing the
// stick closes the cell. A hidden side is never drawn, nor is the last move.
bool OtherSidesDrawn(const StickBoard& sticks, const NeighbourCell& beside);

// Whether the cell lies on the octagon: all four of its sides are on the board.
bool OnBoard(const StickBoard& sticks, Cell cell);

}  // namespace quelt
