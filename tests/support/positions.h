// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Positions for the computer's turn and for the game: a board set up by hand with the computer
// to move, a game against the computer played on to where Blue can close a cell, the position a
// game shows, and the cells a player holds in a position.
#pragma once

#include <vector>

#include "board/stick_board.h"
#include "board_fixtures.h"
#include "game/game.h"

namespace quelt::testing {

// The board with `toMove` to move (Yellow, the computer, unless told), both scores 0 and no
// cell claimed.
inline Position PositionOn(const StickBoard& sticks, Player toMove = Player::Yellow) {
  Position position;
  position.sticks = sticks;
  position.player = toMove;
  return position;
}

// Plays on a game against the computer, in play with Blue to move, until some free stick would
// close a cell for Blue, and returns that stick (the lowest one), or -1 when the board fills
// first. Blue draws the free stick of lowest index that leaves no cell with three drawn sides
// while there is one, and otherwise the lowest free stick.
inline StickIndex PlayUntilBlueCanClose(Game& game) {
  for (;;) {
    const StickBoard seen = Confirmed(game.sticks());  // as Blue's press will find it
    StickIndex safe = -1;
    StickIndex lowest = -1;
    for (StickIndex s : FreeSticks(seen)) {
      bool givesAThirdSide = false;
      for (const NeighbourCell& beside : CellsBeside(s)) {
        if (OtherSidesDrawn(seen, beside)) return s;
        int drawn = 0;
        for (StickIndex side : beside.otherSides) {
          drawn += seen.GetStickState(side) == StickState::Drawn ? 1 : 0;
        }
        givesAThirdSide = givesAThirdSide || drawn == 2;
      }
      if (lowest < 0) lowest = s;
      if (safe < 0 && !givesAThirdSide) safe = s;
    }
    if (lowest < 0) return -1;
    game.DrawStick(safe >= 0 ? safe : lowest);
  }
}

// The position as the game shows it.
inline Position PositionOf(const Game& game) {
  return {game.sticks(),
          {game.Score(Player::Blue), game.Score(Player::Yellow)},
          game.PlayerToMove(),
          game.claims()};
}

// The cells the player holds, row by row.
inline std::vector<Cell> CellsClaimedBy(const Position& position, Player player) {
  std::vector<Cell> cells;
  for (int cell = 0; cell < kGridSize * kGridSize; ++cell) {
    if (position.claimed.at(static_cast<std::size_t>(cell)) == player) {
      cells.push_back({cell / kGridSize, cell % kGridSize});
    }
  }
  return cells;
}

}  // namespace quelt::testing
