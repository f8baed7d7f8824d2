// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// A game's whole state as its accessors show it, to tell whether an operation changed anything,
// and the cells each player has claimed.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <vector>

#include "board/stick_board.h"
#include "game/game.h"

namespace quelt {

// For readable test failures.
inline void PrintTo(const Cell& cell, std::ostream* out) {
  *out << '(' << cell.row << ',' << cell.column << ')';
}

namespace testing {

struct GameState {
  Phase phase;
  Opponent opponent;
  FirstPlayer firstPlayer;
  StickBoard sticks;
  std::array<int, 2> scores;
  Player toMove;
  std::array<std::optional<Player>, kGridSize * kGridSize> claimed;  // row by row
  friend bool operator==(const GameState&, const GameState&) = default;
};

inline GameState StateOf(const Game& game) {
  GameState state{game.phase(),
                  game.opponent(),
                  game.firstPlayer(),
                  game.sticks(),
                  {game.Score(Player::Blue), game.Score(Player::Yellow)},
                  game.PlayerToMove(),
                  game.claims()};
  return state;
}

// The cells claimed by the player, row by row.
inline std::vector<Cell> CellsClaimedBy(const Game& game, Player player) {
  std::vector<Cell> cells;
  for (int row = 0; row < kGridSize; ++row) {
    for (int column = 0; column < kGridSize; ++column) {
      if (game.ClaimedBy({row, column}) == player) cells.push_back({row, column});
    }
  }
  return cells;
}

// The cells row by row, for comparing claims made in any order.
inline std::vector<Cell> RowByRow(std::vector<Cell> cells) {
  std::ranges::sort(cells, [](const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return cells;
}

// The game's phase, with play split at a full board, where every press is refused: the suites
// that go through every phase treat a full board as one of its own.
enum class Stage { SetUp, Help, Play, Full };

inline Stage StageOf(const Game& game) {
  if (game.phase() == Phase::SetUp) return Stage::SetUp;
  if (game.phase() == Phase::HelpShown) return Stage::Help;
  return game.BoardFull() ? Stage::Full : Stage::Play;
}

inline const char* StageName(Stage stage) {
  static constexpr std::array<const char*, 4> kNames = {"Set-up", "Help shown", "Play",
                                                        "Board full"};
  return kNames.at(static_cast<std::size_t>(stage));
}

}  // namespace testing
}  // namespace quelt
