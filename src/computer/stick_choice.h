// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The computer's choice of stick, once its capture pass is done (computer/computer_turn.h): pure
// functions over a read-only board. It takes the stick that lets the opponent claim the fewest
// cells, chosen at random among equals.
#pragma once

#include <array>
#include <cstdint>

#include "board/stick_board.h"

namespace quelt {

// How many of the two cells beside the free stick s drawing it would close: those whose three
// other sides are drawn.
int ClosingCount(const StickBoard& sticks, StickIndex s);

// Per stick: kNotACandidate when it is not free, otherwise the number of cells the opponent
// could claim one after another once the computer had drawn it. kNotACandidate lies above every
// count, since the board has 76 cells.
using GiveAwayTable = std::array<std::int16_t, kSlotCount>;
inline constexpr std::int16_t kNotACandidate = 255;
GiveAwayTable ComputeGiveAway(const StickBoard& sticks);

// The k-th smallest entry in index order, k = floor(r * n) + 1, n the number of entries equal
// to the smallest; -1 when that entry is kNotACandidate (no free stick). r must lie in [0, 1).
StickIndex PickFromGiveAway(const GiveAwayTable& giveAway, float r);

// The stick the computer draws on this board, for the random number r in [0, 1): the pick from
// the board's give-away table; -1 when no stick is free.
StickIndex ChooseComputerStick(const StickBoard& sticks, float r);

}  // namespace quelt
