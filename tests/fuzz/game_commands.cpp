// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game_commands.h"

#include <stdexcept>
#include <string>

#include "board_fixtures.h"
#include "game_invariants.h"
#include "game_state.h"
#include "test_doubles.h"

namespace quelt::testing {

namespace {

void Require(bool condition, const char* what, const char* problem) {
  if (!condition) throw std::logic_error(std::string("command broken: ") + what + problem);
}

}  // namespace

struct CommandPlayer::Parts {
  explicit Parts(std::uint8_t seed, bool check)
      : random(seed), game(random, &observer), check(check) {}

  CountingObserver observer;
  SeededRandom random;
  Game game;
  GameInvariants invariants;
  CommandStats stats;
  bool check;
  bool anyway = false;    // the next command is tried even where it is not offered
  bool fullSeen = false;  // this game's full board is counted

  // Runs an operation the game offers: it must tell the observer once; a press on a drawn
  // stick or the last move must instead be heard as refused and change nothing.
  template <typename Operation>
  void RunOffered(const char* what, Operation&& operation, bool refused = false) {
    if (!check) {
      operation();
      return;
    }
    const int changes = observer.changes;
    const int refusals = observer.refusals;
    if (refused) {
      const GameState before = StateOf(game);
      operation();
      Require(observer.refusals == refusals + 1 && observer.changes == changes, what,
              " was not heard as refused");
      Require(StateOf(game) == before, what, " refused, yet the state changed");
      return;
    }
    operation();
    Require(observer.changes == changes + 1 && observer.refusals == refusals, what,
            " did not tell the observer exactly once");
  }

  // Tries an operation the game does not offer: it does nothing, with nothing changed and
  // nothing told; a throw is a fault and ends the run.
  template <typename Operation>
  void TryNotOffered(const char* what, Operation&& operation) {
    const GameState before = StateOf(game);
    const int changes = observer.changes;
    const int refusals = observer.refusals;
    operation();
    Require(StateOf(game) == before, what, " not offered, yet the state changed");
    Require(observer.changes == changes && observer.refusals == refusals, what,
            " not offered, yet the observer heard of it");
    ++stats.notOffered;
  }

  // Runs the command when offered, and tries it when asked to try it anyway.
  template <typename Operation>
  void Command(bool offered, const char* what, Operation&& operation) {
    if (offered) {
      RunOffered(what, operation);
    } else if (anyway && check) {
      TryNotOffered(what, operation);
    }
  }

  void Press(StickIndex k) {
    const StickState state = game.sticks().GetStickState(k);
    // The board passes on presses on its sticks only, in play. Outside play a press tried
    // anyway does nothing; in play a hidden slot is never passed on (it would be a fault).
    if (!game.TakesPresses() || state == StickState::Hidden) {
      if (anyway && check && !game.TakesPresses()) {
        TryNotOffered("a press", [&] { game.DrawStick(k); });
      }
      return;
    }
    const bool free = state == StickState::Free;
    RunOffered(
        "a press", [&] { game.DrawStick(k); }, !free);
    // A person's stick shows as the last move; against the computer it is drawn at once.
    const StickState shown =
        game.opponent() == Opponent::Human ? StickState::LastMove : StickState::Drawn;
    if (check) {
      Require(!free || game.sticks().GetStickState(k) == shown, "a press",
              ": the pressed stick is not shown as it should be");
    }
    ++stats.presses;
  }

  void Run(std::uint8_t byte) {
    if (byte > command::kOk) {
      anyway = true;
      return;
    }
    ++stats.commands;
    switch (byte) {
      case command::kNewGame:  // open at any time
        Command(true, "new game", [&] { game.NewGame(); });
        if (check) invariants.NewGame(game);
        ++stats.games;
        fullSeen = false;
        break;
      case command::kContinue:
        Command(game.CanStartPlay(), "Continue", [&] { game.StartPlay(); });
        break;
      case command::kHuman:
      case command::kComputer: {
        const Opponent opponent = byte == command::kHuman ? Opponent::Human : Opponent::Computer;
        Command(game.CanChooseOptions(), "choosing the opponent",
                [&] { game.ChooseOption(opponent); });
        break;
      }
      case command::kBlueFirst:
      case command::kYellowFirst:
      case command::kRandomFirst: {
        const auto first = static_cast<FirstPlayer>(byte - command::kBlueFirst);
        Command(game.CanChooseOptions(), "choosing who goes first",
                [&] { game.ChooseOption(first); });
        break;
      }
      case command::kHelp:
        Command(game.CanShowHelp(), "help", [&] { game.ShowHelp(); });
        break;
      case command::kOk:
        Command(game.CanCloseHelp(), "closing help", [&] { game.CloseHelp(); });
        break;
      default:
        Press(byte);
        break;
    }
    anyway = false;
    if (check) invariants.Check(game);
    if (!fullSeen && game.TakesPresses() && game.BoardFull()) {
      fullSeen = true;
      ++stats.fullBoards;
    }
  }
};

CommandPlayer::CommandPlayer(std::uint8_t seed, bool check)
    : parts_(std::make_unique<Parts>(seed, check)) {
  parts_->game.NewGame();
  if (check) parts_->invariants.NewGame(parts_->game);
  parts_->stats.games = 1;
}

CommandPlayer::~CommandPlayer() = default;

void CommandPlayer::Run(std::uint8_t byte) { parts_->Run(byte); }
const Game& CommandPlayer::game() const { return parts_->game; }
const CommandStats& CommandPlayer::stats() const { return parts_->stats; }

CommandStats PlayCommands(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  CommandPlayer player(bytes.front());
  for (std::uint8_t byte : bytes.subspan(1)) player.Run(byte);
  return player.stats();
}

void PlayOn(std::vector<std::uint8_t>& bytes, std::size_t maxSize, std::minstd_rand& random) {
  if (bytes.empty()) bytes.push_back(static_cast<std::uint8_t>(random()));
  CommandPlayer player(bytes.front(), false);
  for (std::size_t at = 1; at < bytes.size(); ++at) player.Run(bytes.at(at));
  const Game& game = player.game();
  auto append = [&](std::uint8_t byte) {
    if (bytes.size() >= maxSize) return false;
    bytes.push_back(byte);
    player.Run(byte);
    return true;
  };
  if (game.CanCloseHelp() && !append(command::kOk)) return;
  if (game.CanStartPlay() && !append(command::kContinue)) return;
  while (game.TakesPresses() && !game.BoardFull()) {
    const std::vector<StickIndex> free = FreeSticks(game.sticks());
    if (!append(static_cast<std::uint8_t>(free.at(random() % free.size())))) return;
  }
}

}  // namespace quelt::testing
