// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// A game of Quelt: its phase, both options, the stick board, the two scores, the player to move
// and who claimed each cell, and the operations that players cause. Whoever shows the game
// reads it through the const accessors and hears of every change through a GameObserver.
#pragma once

#include <array>
#include <optional>

#include "board/stick_board.h"
#include "game/game_observer.h"
#include "game/random_source.h"

namespace quelt {

enum class Player { Blue = 0, Yellow = 1 };

constexpr Player Opposite(Player player) {
  return player == Player::Blue ? Player::Yellow : Player::Blue;
}

// What has been played: the sticks, both scores, the player to move and who claimed each cell,
// at row * 10 + column of the 10 by 10 grid.
struct Position {
  StickBoard sticks;
  std::array<int, 2> score{};
  Player player = Player::Blue;
  std::array<std::optional<Player>, kGridSize * kGridSize> claimed{};
};

// Yellow's whole turn against the computer, as ComputerTurn works it out with one random number:
// the capture pass's sticks drawn and their cells claimed for Yellow, the chosen stick shown as
// the last move, and the turn handed to Blue. The game plays it whenever the computer is to
// move.
void PlayComputerTurn(Position& position, RandomSource& random);

// Who plays Yellow: a second person at the same mouse, or the computer.
enum class Opponent { Human = 0, Computer = 1 };
// Who moves first when play starts.
enum class FirstPlayer { Blue = 0, Yellow = 1, Random = 2 };

// Set-up: after a new game; the options can be changed and help opened. HelpShown: the rules
// are shown, from Set-up only; play cannot start until they are closed. Play: from Continue to
// the next new game; once every stick is drawn the board is full and every press is refused.
enum class Phase { SetUp, HelpShown, Play };

class Game {
 public:
  // A game in Set-up on a fresh board, as NewGame leaves it, that tells `observer` of its
  // changes (none where nullptr, until SetObserver). The random source must outlive the game.
  explicit Game(RandomSource& random, GameObserver* observer = nullptr);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // From now on the game tells `observer` of every change; nullptr for no one. The observer
  // must stay until it is replaced.
  void SetObserver(GameObserver* observer) { observer_ = observer; }

  // What players cause. Each tells the observer once, when it is done. An operation that the
  // phase does not offer (see the Can... questions below) does nothing and tells no one, as a
  // click on a greyed item does nothing: whatever reaches it from outside, a screen reader
  // included, never ends the game. An operation that throws, which only a fault can make it
  // do, changes nothing and tells no one.

  // "New game", at any time: a fresh board, both scores 0, Blue to move, Set-up. The options
  // stay as they are.
  void NewGame();
  // Chooses an option, in Set-up or with help shown; it holds for every game after.
  void ChooseOption(Opponent opponent);
  void ChooseOption(FirstPlayer first);
  // Shows the rules, from Set-up, and closes them again.
  void ShowHelp();
  void CloseHelp();
  // "Continue": starts play, decides who moves first (one random number for "Random") and lets
  // the computer move at once when Yellow moves first against it.
  void StartPlay();
  // The player to move draws stick k, in play. A drawn stick or the last move is refused: the
  // observer hears PressRefused and nothing changes. A hidden slot is never pressed (it throws).
  void DrawStick(StickIndex k);

  // The read-only view of the whole state.
  Phase phase() const { return state_.phase; }
  Opponent opponent() const { return state_.opponent; }
  FirstPlayer firstPlayer() const { return state_.firstPlayer; }
  const StickBoard& sticks() const { return state_.position.sticks; }
  int Score(Player player) const { return state_.position.score.at(Index(player)); }
  Player PlayerToMove() const { return state_.position.player; }
  // Who claimed the cell, if anyone. Checked: a cell off the 10 by 10 grid throws.
  std::optional<Player> ClaimedBy(Cell cell) const;
  // Who claimed each cell, at row * 10 + column, for reading the whole grid at once.
  const std::array<std::optional<Player>, kGridSize * kGridSize>& claims() const {
    return state_.position.claimed;
  }
  // No stick is free: every press is refused until the next new game.
  bool BoardFull() const;

  // What the phase offers: the options and help until play starts, Continue in Set-up alone,
  // presses on the board in play.
  bool CanChooseOptions() const { return phase() != Phase::Play; }
  bool CanShowHelp() const { return phase() != Phase::Play; }
  bool CanCloseHelp() const { return phase() == Phase::HelpShown; }
  bool CanStartPlay() const { return phase() == Phase::SetUp; }
  bool TakesPresses() const { return phase() == Phase::Play; }

 private:
  struct State {
    Phase phase = Phase::SetUp;
    Opponent opponent = Opponent::Computer;
    FirstPlayer firstPlayer = FirstPlayer::Random;
    Position position;
  };

  static std::size_t Index(Player player) { return static_cast<std::size_t>(player); }
  static bool ComputerIsToMove(const State& state);
  // Works an operation out on a copy of the state and keeps the copy once it is done, so an
  // operation that throws leaves the game as it was; then tells the observer.
  template <typename Operation>
  void Change(Operation&& operation);

  GameObserver* observer_ = nullptr;
  RandomSource& random_;
  State state_;
};

}  // namespace quelt
