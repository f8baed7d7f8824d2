// The computer opponent, which always plays Yellow: it claims every cell it can, then draws the
// stick that lets the opponent claim the fewest cells, choosing at random among equals.
#pragma once

#include <array>
#include <cstdint>

#include "board/stick_board.h"
#include "computer/stick_codes.h"

namespace quelt {

class Game;

// For each stick: 0, then -1 if the slot is hidden, then 255 if it is black.
StickCodes TakeStickCodes(const StickBoard& sticks);

// How many of the two cells beside the free stick s would be closed by drawing it.
std::int16_t ClosingCount(const StickCodes& codes, StickIndex s);

// Per stick: 255 when it is not a candidate (black or hidden), otherwise the number of cells
// the opponent could claim one after another once the computer had drawn it.
GiveAwayTable ComputeGiveAway(const StickBoard& sticks);

// The k-th smallest entry in index order, k = floor(r * n) + 1, n the number of entries equal
// to the smallest; -1 when that entry is 255 (no free stick). r must lie in [0, 1).
StickIndex PickFromGiveAway(const GiveAwayTable& giveAway, float r);

// Draws one random number and colours the chosen stick red (nothing when the board is full).
void ChooseComputerStick(Game& game);

// Yellow's whole turn: the capture pass, ChooseComputerStick, then the turn passes to Blue.
void ComputerTurn(Game& game);

}  // namespace quelt
