// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// What must hold between any two events of a game, whatever was pressed or chosen before:
// at most one red stick, no stick drawn back, spare slots untouched, and the scores equal to the
// tokens painted, one per closed cell.
#pragma once

#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"

namespace quelt::testing {

class GameInvariants {
 public:
  // Call right after every new-game sequence.
  void NewGame(const Game& game) {
    drawnThisGame_.fill(false);
    if (!spareSnapshot_) {
      spare_.clear();
      for (int i = 0; i < kSlotCount; ++i) {
        if (IsSpareSlot(i)) spare_.emplace_back(i, game.sticks().slot(i));
      }
      spareSnapshot_ = true;
    }
    Check(game, {});
  }

  // Throws std::logic_error naming the first broken rule. tokenCells: the board pixels at which
  // tokens were painted since the last new game.
  void Check(const Game& game, const std::vector<Pixel>& tokenCells) {
    const StickBoard& sticks = game.sticks();
    int red = 0;
    int freeSticks = 0;
    for (int i = 0; i < kSlotCount; ++i) {
      const StickState state = sticks.GetStickState(i);
      red += state == StickState::LastMove;
      if (state == StickState::Free) {
        ++freeSticks;
        if (drawnThisGame_.at(static_cast<std::size_t>(i))) {
          Fail("stick " + std::to_string(i) + " went back to free");
        }
      }
      if (state == StickState::Drawn || state == StickState::LastMove) {
        drawnThisGame_.at(static_cast<std::size_t>(i)) = true;
      }
    }
    if (red > 1) Fail(std::to_string(red) + " red sticks");
    for (const auto& [index, slot] : spare_) {
      if (!(sticks.slot(index) == slot)) Fail("spare slot " + std::to_string(index) + " changed");
    }

    const int blue = game.Score(kBlue);
    const int yellow = game.Score(kYellow);
    if (blue < 0 || yellow < 0 || blue + yellow > kCellCount) Fail("scores out of range");
    if (game.Player() != kBlue && game.Player() != kYellow) Fail("player out of range");

    std::set<std::pair<int, int>> painted;
    for (Pixel p : tokenCells) {
      if (!painted.emplace(p.x, p.y).second) Fail("a cell was claimed twice");
    }
    if (static_cast<int>(tokenCells.size()) != blue + yellow) {
      Fail("scores " + std::to_string(blue) + " + " + std::to_string(yellow) + " but " +
           std::to_string(tokenCells.size()) + " tokens");
    }
    // Every closed cell, and only a closed cell, carries a token.
    int closed = 0;
    for (int row = 0; row < 10; ++row) {
      for (int column = 0; column < 10; ++column) {
        const CellSideIndexes s = CellSides(row, column);
        bool onBoard = true;
        bool allDrawn = true;
        for (int side : {s.top, s.bottom, s.left, s.right}) {
          const StickState state = sticks.GetStickState(side);
          onBoard = onBoard && state != StickState::Hidden;
          allDrawn = allDrawn && (state == StickState::Drawn || state == StickState::LastMove);
        }
        if (!onBoard || !allDrawn) continue;
        ++closed;
        const Pixel at =
            TokenPosition({static_cast<std::int16_t>(row), static_cast<std::int16_t>(column)});
        if (!painted.count({at.x, at.y})) {
          Fail("closed cell (" + std::to_string(row) + ", " + std::to_string(column) +
               ") has no token");
        }
      }
    }
    if (closed != blue + yellow) Fail("closed cells and scores differ");
    if (freeSticks == 0 && blue + yellow != kCellCount) Fail("full board without 76 cells");
  }

 private:
  [[noreturn]] static void Fail(const std::string& what) {
    throw std::logic_error("game invariant broken: " + what);
  }

  std::array<bool, kSlotCount> drawnThisGame_{};
  std::vector<std::pair<int, Slot>> spare_;
  bool spareSnapshot_ = false;
};

}  // namespace quelt::testing
