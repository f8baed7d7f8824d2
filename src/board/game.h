// The game: the board's stick slots, the two scores and whose turn it is, and the three
// operations that drive a game (a new game, Continue, and a player's press on a stick).
#pragma once

#include <array>
#include <cstdint>

#include "board/random_source.h"
#include "board/stick_board.h"
#include "board/window_port.h"

namespace quelt {

inline constexpr std::int16_t kBlue = 0;
inline constexpr std::int16_t kYellow = 1;

class Game {
 public:
  Game(WindowPort& window, RandomSource& random) : window_(window), random_(random) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The new-game sequence, run at start-up before the window shows and by "New game".
  void Form_Load();
  // "Continue": starts play and decides who moves first.
  void Command2_Click();
  // A press of any mouse button on the visible stick Index while the board is enabled. Only
  // Index matters: every button, shift state and position within the stick is the same move.
  void slika_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                       float Y);

  // Cells claimed by Blue (0) and Yellow (1). Checked: any other index throws.
  std::int16_t Score(int player) const { return score_.at(CheckedPlayer(player)); }
  void AddToScore(int player, std::int16_t cells);
  std::int16_t Player() const { return player_; }
  void SetPlayer(std::int16_t player);

  StickBoard& sticks() { return sticks_; }
  const StickBoard& sticks() const { return sticks_; }
  WindowPort& window() { return window_; }
  RandomSource& random() { return random_; }

 private:
  static std::size_t CheckedPlayer(int player);
  void BuildBoard();

  WindowPort& window_;
  RandomSource& random_;
  StickBoard sticks_;
  std::array<std::int16_t, 2> score_{};
  std::int16_t player_ = kBlue;
};

}  // namespace quelt
