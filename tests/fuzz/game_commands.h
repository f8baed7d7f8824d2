// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Plays the game core from arbitrary bytes, the way a player could through the window: new
// games, options, help, Continue and presses on any stick slot, each only when the game offers
// it (asked through its own Can... questions, as the window asks them). An operation the game
// does not offer can be tried anyway: it must do nothing, change nothing and tell no one. After
// every command the game's invariants and what the observer heard are checked.
//
// The bytes are a compact stream of actions, one byte each. The first byte seeds the game's
// random numbers (who moves first at "Random", the computer's pick among equal sticks); then
// 0 to 219 press stick slot k, 220 to 228 are the commands below, and any byte from 229 on
// has the command after it tried even where the game does not offer it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "game/game.h"

namespace quelt::testing {

namespace command {
inline constexpr std::uint8_t kNewGame = 220;
inline constexpr std::uint8_t kContinue = 221;
inline constexpr std::uint8_t kHuman = 222;
inline constexpr std::uint8_t kComputer = 223;
inline constexpr std::uint8_t kBlueFirst = 224;
inline constexpr std::uint8_t kYellowFirst = 225;
inline constexpr std::uint8_t kRandomFirst = 226;
inline constexpr std::uint8_t kHelp = 227;
inline constexpr std::uint8_t kOk = 228;
inline constexpr std::uint8_t kAnyway = 255;  // as is every byte from 229 on
}  // namespace command

struct CommandStats {
  long commands = 0;
  long presses = 0;
  long games = 0;
  long fullBoards = 0;
  long notOffered = 0;  // operations tried outside their phase, each refused as it must be
};

// A game played one byte at a time, checked after every command unless `check` is false (for
// working out where a stream leaves the game, as the fuzzer's mutator does).
class CommandPlayer {
 public:
  explicit CommandPlayer(std::uint8_t seed, bool check = true);
  ~CommandPlayer();
  CommandPlayer(const CommandPlayer&) = delete;
  CommandPlayer& operator=(const CommandPlayer&) = delete;

  // Throws std::logic_error (or the core's own error) when anything breaks.
  void Run(std::uint8_t byte);
  const Game& game() const;
  const CommandStats& stats() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The whole stream, first byte the seed. Throws as CommandPlayer::Run does.
CommandStats PlayCommands(std::span<const std::uint8_t> bytes);

// Plays the game that `bytes` leave on to a full board: after "OK" and "Continue" when it is not
// in play, presses on free sticks chosen by `random`, each appended to `bytes`, which grows to
// at most `maxSize` bytes. For the fuzzer, so that its inputs reach the ends of games.
void PlayOn(std::vector<std::uint8_t>& bytes, std::size_t maxSize, std::minstd_rand& random);

}  // namespace quelt::testing
