// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The give-away count of every candidate stick, worked out from the board's structure: the
// cells with two drawn sides form chains and loops, and every stick of one chain or loop gives
// the opponent the same cells, so each chain is followed once per board, not once per stick.
#pragma once

#include <array>
#include <cstdint>

#include "computer/stick_codes.h"

namespace quelt {

// The table for the board in `snapshot`: 255 for every stick whose code is not 0, and for every
// free stick the number of cells the opponent could claim one after another once it is drawn
// (the stick itself is drawn without claiming anything). Equal, entry for entry, to drawing
// each candidate on a copy and rescanning until no stick closes a cell.
//
// Every free stick must have both its cells on the 10 by 10 grid (no free stick on grid line 0
// or 10), as on every board of the game; otherwise std::invalid_argument is thrown.
GiveAwayTable ComputeGiveAway(const StickCodes& snapshot);

// The capture pass's closing test in two look-ups: the number of drawn sides of every cell,
// kept in step with the codes while the pass draws sticks. As for ComputeGiveAway, every free
// stick must have both its cells on the grid; otherwise std::invalid_argument is thrown.
class DrawnSides {
 public:
  explicit DrawnSides(const StickCodes& codes);

  // Which of the two cells beside the free stick s (in CellsBeside order) drawing it would
  // close: bit 0 for the first, bit 1 for the second. A cell beside a free stick with three
  // drawn sides has all its other sides drawn.
  int Closing(StickIndex s) const {
    const std::array<std::uint8_t, 2>& beside = cellsBeside_.at(static_cast<std::size_t>(s));
    return (drawn_.at(beside[0]) == 3 ? 1 : 0) | (drawn_.at(beside[1]) == 3 ? 2 : 0);
  }

  // Notes that the free stick s has been drawn.
  void Draw(StickIndex s) {
    for (std::uint8_t cell : cellsBeside_.at(static_cast<std::size_t>(s))) ++drawn_.at(cell);
  }

 private:
  // The two cells beside every stick, row * 10 + column (100 and up for cells off the grid),
  // and the number of drawn sides of every cell, both numbered in bytes.
  const std::array<std::array<std::uint8_t, 2>, 256>& cellsBeside_;
  std::array<std::int8_t, 256> drawn_{};
};

}  // namespace quelt
