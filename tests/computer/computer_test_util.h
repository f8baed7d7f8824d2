// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Small helpers shared by the computer opponent's tests: a position set up with the computer to
// move, the reference's turn on the same position, and the comparison of the two.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "board/stick_board.h"
#include "board_fixtures.h"
#include "game/game.h"
#include "game_state.h"
#include "positions.h"
#include "reference_computer.h"
#include "test_doubles.h"

namespace quelt::testing {

// Free sticks of the board that would close a cell if drawn.
inline std::vector<StickIndex> ClosingSticks(const StickBoard& sticks) {
  const reference::StickCodes codes = reference::ReadStickCodes(sticks);
  std::vector<StickIndex> closing;
  for (StickIndex s : FreeSticks(sticks)) {
    if (reference::ClosingCount(codes, s) > 0) closing.push_back(s);
  }
  return closing;
}

// A board set by hand with the computer (Yellow) to move, both scores 0, and its random numbers
// scripted; Run plays its turn.
struct YellowToMove {
  ScriptedRandom random;
  Position position;

  YellowToMove(const StickBoard& board, std::initializer_list<float> script)
      : position(PositionOn(board)) {
    random.script = script;
  }
  void Run() { PlayComputerTurn(position, random); }
};

// The reference's turn on the same board, scores and random numbers, for holding the game's
// turn against it. yellowCells are the cells Yellow holds already.
struct ReferenceTurn {
  ScriptedRandom random;
  reference::Position position;
  reference::TurnRecord record;

  ReferenceTurn(const StickBoard& board, std::initializer_list<float> script,
                std::array<int, 2> scores = {0, 0}, std::vector<Cell> yellowCells = {}) {
    position.sticks = board;
    position.score = scores;
    position.claimed = std::move(yellowCells);
    random.script = script;
  }
  void Run() { reference::ComputerTurn(position, random, &record); }
};

// Whether the turn came out as the reference's: the same stick chosen, the same cells claimed for
// Yellow (in any order), the same scores and player to move, the same board.
inline ::testing::AssertionResult SameTurn(const Position& position, const ReferenceTurn& turn) {
  const reference::Position& expected = turn.position;
  const reference::Pick& pick = turn.record.pick;
  const StickIndex chosen = LastMoveStick(position.sticks);
  if (chosen != (pick.drawsStick ? pick.chosen : -1)) {
    return ::testing::AssertionFailure()
           << "the computer chose stick " << chosen << ", the reference "
           << (pick.drawsStick ? pick.chosen : -1);
  }
  if (CellsClaimedBy(position, Player::Yellow) != RowByRow(expected.claimed)) {
    return ::testing::AssertionFailure() << "Yellow's cells differ";
  }
  for (Player player : {Player::Blue, Player::Yellow}) {
    const std::size_t index = static_cast<std::size_t>(player);
    if (position.score.at(index) != expected.score.at(index)) {
      return ::testing::AssertionFailure()
             << "the score of player " << index << " is " << position.score.at(index)
             << ", the reference's " << expected.score.at(index);
    }
  }
  if (position.player != expected.player) {
    return ::testing::AssertionFailure() << "another player to move";
  }
  if (position.sticks != expected.sticks) {
    return ::testing::AssertionFailure() << "the boards differ";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quelt::testing
