// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "computer/computer_turn.h"

#include "computer/stick_choice.h"

namespace quelt {

ComputerMove ComputerTurn(const StickBoard& sticks, float r) {
  ComputerMove move;
  StickBoard board = sticks;
  // The capture pass: every free stick that closes a cell is drawn, in index order, scan after
  // scan until a scan draws nothing.
  for (bool drew = true; drew;) {
    drew = false;
    for (StickIndex s = 0; s < kSlotCount; ++s) {
      if (board.GetStickState(s) == StickState::Free && ClosingCount(board, s) > 0) {
        board.SetStickState(s, StickState::Drawn);
        move.captures.push_back(s);
        drew = true;
      }
    }
  }
  // Then the stick that gives the opponent the fewest cells.
  move.chosen = ChooseComputerStick(board, r);
  return move;
}

}  // namespace quelt
