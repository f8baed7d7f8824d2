// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game flow: the board's stick slots, the two scores and whose turn it is, and the
// operations the window's handlers call: a new game, the start of play, a player's stick,
// Yellow's turn when the computer plays it, and the menus' rules for the help panel and the
// options.
#pragma once

#include <array>
#include <cstdint>

#include "board/stick_board.h"
#include "game/random_source.h"
#include "game/window_port.h"

namespace quelt {

inline constexpr std::int16_t kBlue = 0;
inline constexpr std::int16_t kYellow = 1;

class Game {
 public:
  Game(WindowPort& window, RandomSource& random) : window_(window), random_(random) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The new-game sequence: at start-up, before the window first shows, and at every
  // "New game". Leaves the window in Set-up with a fresh board and both scores 0.
  void NewGame();
  // "Continue": starts play, decides who moves first and lets the computer move at once when
  // Yellow moves first against it.
  void StartPlay();
  // The player to move draws stick k, pressed with any mouse button while the board takes
  // presses. A drawn or red stick only beeps.
  void DrawStick(StickIndex k);
  // Yellow's whole turn against the computer: claims every cell it can, draws one stick
  // (shown red) and hands the turn back to Blue. Play runs it whenever the computer is to move.
  void ComputerTurn();

  // "Help" hides the board and shows the help panel; its "OK" does the reverse.
  void ShowHelp();
  void CloseHelp();
  // An option's menu item: clears every check mark of its group, in order, then checks the
  // item, so exactly one stays checked, also when the checked item is chosen again.
  void ChooseOption(OptionGroup group, std::int16_t item);

  // Cells claimed by Blue (0) and Yellow (1). Checked: any other index throws.
  std::int16_t Score(int player) const { return score_.at(CheckedPlayer(player)); }
  std::int16_t Player() const { return player_; }
  const StickBoard& sticks() const { return sticks_; }

  // Puts the game at a position set up by hand, for tests and benchmarks: the sticks, both
  // scores and the player to move. The window is not told.
  void SetUpPosition(const StickBoard& sticks, std::array<std::int16_t, 2> scores,
                     std::int16_t player);

 private:
  static std::size_t CheckedPlayer(int player);
  void AddToScore(int player, std::int16_t cells);
  void SetPlayer(std::int16_t player);
  bool ComputerIsToMove() const;
  void BuildBoard();

  WindowPort& window_;
  RandomSource& random_;
  StickBoard sticks_;
  std::array<std::int16_t, 2> score_{};
  std::int16_t player_ = kBlue;
};

}  // namespace quelt
