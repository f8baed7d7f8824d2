// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// What must hold between any two operations of a game, whatever was pressed or chosen before:
// at most one last move, no stick drawn back, spare slots never on the board, each player's
// score the number of cells claimed by that player, exactly the closed cells claimed, and
// outside play a fresh board with nothing claimed.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "board_fixtures.h"
#include "game/game.h"

namespace quelt::testing {

class GameInvariants {
 public:
  // Call right after every new game.
  void NewGame(const Game& game) {
    drawnThisGame_.fill(false);
    Check(game);
  }

  // Throws std::logic_error naming the first broken rule.
  void Check(const Game& game) {
    const StickBoard& sticks = game.sticks();
    int lastMoves = 0;
    int free = 0;
    for (StickIndex i = 0; i < kSlotCount; ++i) {
      const StickState state = sticks.GetStickState(i);
      const auto at = static_cast<std::size_t>(i);
      lastMoves += state == StickState::LastMove ? 1 : 0;
      if (IsSpareSlot(i) && state != StickState::Hidden) Fail("spare slot " + Num(i) + " shows");
      if (!IsSpareSlot(i) && state == StickState::Hidden) Fail("stick " + Num(i) + " is missing");
      if (state == StickState::Free) {
        ++free;
        if (drawnThisGame_.at(at)) Fail("stick " + Num(i) + " went back to free");
      }
      if (state == StickState::Drawn || state == StickState::LastMove) drawnThisGame_.at(at) = true;
    }
    if (lastMoves > 1) Fail(Num(lastMoves) + " sticks marked as the last move");
    if (game.Score(Player::Blue) + game.Score(Player::Yellow) > kCellCount) Fail("scores too high");

    // Every closed cell, and only a closed cell, is claimed; the scores count the claims.
    std::array<int, 2> claims{};
    for (int row = 0; row < kGridSize; ++row) {
      for (int column = 0; column < kGridSize; ++column) {
        const Cell cell{row, column};
        const std::optional<Player> owner = game.ClaimedBy(cell);
        if (owner) ++claims.at(static_cast<std::size_t>(*owner));
        bool closed = OnBoard(sticks, cell);
        const CellSideIndexes s = CellSides(row, column);
        for (StickIndex side : {s.top, s.bottom, s.left, s.right}) {
          const StickState state = sticks.GetStickState(side);
          closed = closed && (state == StickState::Drawn || state == StickState::LastMove);
        }
        if (closed != owner.has_value()) {
          Fail("cell (" + Num(row) + ", " + Num(column) + ") is " +
               (closed ? "closed but unclaimed" : "claimed but not closed"));
        }
      }
    }
    if (claims.at(0) != game.Score(Player::Blue) || claims.at(1) != game.Score(Player::Yellow)) {
      Fail("the scores are not the cells claimed");
    }
    if (free == 0 && claims.at(0) + claims.at(1) != kCellCount) Fail("full board without 76");
    if (game.BoardFull() != (free == 0)) Fail("BoardFull disagrees with the free sticks");
    if (game.phase() != Phase::Play &&
        (sticks != FreshBoard() || claims.at(0) + claims.at(1) != 0 ||
         game.PlayerToMove() != Player::Blue)) {
      Fail("outside play the board is not fresh for Blue");
    }
    if (game.phase() == Phase::Play && game.opponent() == Opponent::Computer &&
        game.PlayerToMove() != Player::Blue) {
      Fail("a game against the computer waits on Yellow");
    }
  }

 private:
  static std::string Num(int n) { return std::to_string(n); }
  [[noreturn]] static void Fail(const std::string& what) {
    throw std::logic_error("game invariant broken: " + what);
  }

  std::array<bool, kSlotCount> drawnThisGame_{};
};

}  // namespace quelt::testing
