// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// What must hold between any two operations of a game, whatever was pressed or chosen before:
// at most one last move, no stick drawn back, spare slots never on the board, each player's
// score the number of cells claimed by that player, exactly the closed cells claimed, and
// outside play a fresh board with nothing claimed.
#pragma once

#include <array>
#include <cstdint>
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

  // Throws std::logic_error naming the first broken rule. Reads the board once, and the cells'
  // sides from tables worked out once, so that it is cheap enough to run after every command
  // of a fuzzed game.
  void Check(const Game& game) {
    const Layout& layout = TheLayout();
    const std::array<StickState, kSlotCount>& states = game.sticks().states();
    int lastMoves = 0;
    int free = 0;
    std::array<std::uint8_t, kSlotCount> drawn{};  // 1 for a drawn stick or the last move
    for (std::size_t i = 0; i < states.size(); ++i) {
      const StickState state = states.at(i);
      const bool spare = layout.spare.at(i);
      if ((state == StickState::Hidden) != spare) {
        Fail(spare ? "spare slot " + Num(i) + " shows" : "stick " + Num(i) + " is missing");
      }
      lastMoves += state == StickState::LastMove ? 1 : 0;
      if (state == StickState::Free) {
        ++free;
        if (drawnThisGame_.at(i)) Fail("stick " + Num(i) + " went back to free");
      }
      drawn.at(i) = state == StickState::Drawn || state == StickState::LastMove ? 1 : 0;
      drawnThisGame_.at(i) = drawnThisGame_.at(i) || drawn.at(i) != 0;
    }
    if (lastMoves > 1) Fail(Num(lastMoves) + " sticks marked as the last move");
    if (game.Score(Player::Blue) + game.Score(Player::Yellow) > kCellCount) Fail("scores too high");

    // Every closed cell, and only a closed cell, is claimed; the scores count the claims.
    std::array<int, 2> claims{};
    // The cells on the board stay where the octagon has them, since the spare slots stay
    // hidden (checked above): a cell is closed when it is on the board with all four sides
    // drawn.
    const auto& owners = game.claims();
    for (std::size_t cell = 0; cell < owners.size(); ++cell) {
      const std::optional<Player>& owner = owners.at(cell);
      const CellLayout& cellLayout = layout.cells.at(cell);
      if (owner) ++claims.at(static_cast<std::size_t>(*owner));
      int sidesDrawn = 0;
      for (StickIndex side : cellLayout.sides)
        sidesDrawn += drawn.at(static_cast<std::size_t>(side));
      const bool closed = cellLayout.onBoard && sidesDrawn == 4;
      if (closed != owner.has_value()) {
        Fail("cell (" + Num(cell / kGridSize) + ", " + Num(cell % kGridSize) + ") is " +
             (closed ? "closed but unclaimed" : "claimed but not closed"));
      }
    }
    if (claims.at(0) != game.Score(Player::Blue) || claims.at(1) != game.Score(Player::Yellow)) {
      Fail("the scores are not the cells claimed");
    }
    if (free == 0 && claims.at(0) + claims.at(1) != kCellCount) Fail("full board without 76");
    if (game.BoardFull() != (free == 0)) Fail("BoardFull disagrees with the free sticks");
    if (game.phase() != Phase::Play &&
        (states != layout.fresh || claims.at(0) + claims.at(1) != 0 ||
         game.PlayerToMove() != Player::Blue)) {
      Fail("outside play the board is not fresh for Blue");
    }
    if (game.phase() == Phase::Play && game.opponent() == Opponent::Computer &&
        game.PlayerToMove() != Player::Blue) {
      Fail("a game against the computer waits on Yellow");
    }
  }

 private:
  // What every board shares: the spare slots, each cell (row by row) with its four sides and
  // whether it lies on the octagon, and the fresh octagon.
  struct CellLayout {
    std::array<StickIndex, 4> sides;
    bool onBoard;
  };
  struct Layout {
    std::array<bool, kSlotCount> spare{};
    std::array<CellLayout, kGridSize * kGridSize> cells{};
    std::array<StickState, kSlotCount> fresh{};
  };
  static const Layout& TheLayout() {
    static const Layout layout = [] {
      Layout l;
      for (StickIndex i = 0; i < kSlotCount; ++i) {
        l.spare.at(static_cast<std::size_t>(i)) = IsSpareSlot(i);
      }
      const StickBoard fresh = FreshBoard();
      for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
          const CellSideIndexes s = CellSides(row, column);
          l.cells.at(static_cast<std::size_t>(kGridSize * row + column)) = {
              {s.top, s.bottom, s.left, s.right}, OnBoard(fresh, {row, column})};
        }
      }
      l.fresh = fresh.states();
      return l;
    }();
    return layout;
  }

  static std::string Num(auto n) { return std::to_string(n); }
  [[noreturn]] static void Fail(const std::string& what) {
    throw std::logic_error("game invariant broken: " + what);
  }

  std::array<bool, kSlotCount> drawnThisGame_{};
};

}  // namespace quelt::testing
