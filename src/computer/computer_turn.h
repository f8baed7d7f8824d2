// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The computer's whole turn as Yellow, worked out over a read-only board: first it claims every
// cell it can, then it draws the stick that lets the opponent claim the fewest cells, chosen at
// random among equals. The game plays the sticks it names.
#pragma once

#include <vector>

#include "board/stick_board.h"

namespace quelt {

struct ComputerMove {
  // The capture pass, in the order it draws them: each stick closes a cell for Yellow.
  std::vector<StickIndex> captures;
  // The stick drawn after them, shown as the last move; -1 when no stick is left free.
  StickIndex chosen = -1;
};

// The computer's turn on this board, for the random number r in [0, 1).
ComputerMove ComputerTurn(const StickBoard& sticks, float r);

}  // namespace quelt
