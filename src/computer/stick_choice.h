// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The computer opponent's reasoning, which always plays Yellow: pure functions over a read-only
// board. The game's turn claims every cell it can, then draws the stick chosen here, the one
// that lets the opponent claim the fewest cells, chosen at random among equals.
#pragma once

#include <array>
#include <cstdint>

#include "board/stick_board.h"
#include "computer/stick_codes.h"

namespace quelt {

// For each stick: -1 when hidden, 255 when drawn, 0 when free (or, on no board the computer
// sees, the last move).
StickCodes TakeStickCodes(const StickBoard& sticks);

// How many of the two cells beside the free stick s would be closed by drawing it.
int ClosingCount(const StickCodes& codes, StickIndex s);

// Per stick: 255 when it is not a candidate (drawn or hidden), otherwise the number of cells
// the opponent could claim one after another once the computer had drawn it.
GiveAwayTable ComputeGiveAway(const StickBoard& sticks);

// The k-th smallest entry in index order, k = floor(r * n) + 1, n the number of entries equal
// to the smallest; -1 when that entry is 255 (no free stick). r must lie in [0, 1).
StickIndex PickFromGiveAway(const GiveAwayTable& giveAway, float r);

// The stick the computer draws on this board, for the random number r in [0, 1): the pick from
// the board's give-away table; -1 when no stick is free.
StickIndex ChooseComputerStick(const StickBoard& sticks, float r);
// The same on the board whose codes, as TakeStickCodes reads them, are `codes`.
StickIndex ChooseComputerStick(const StickCodes& codes, float r);

}  // namespace quelt
