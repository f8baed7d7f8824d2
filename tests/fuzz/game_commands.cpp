// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game_commands.h"

#include <functional>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "game_invariants.h"
#include "game_state.h"
#include "test_doubles.h"

namespace quelt::testing {

namespace {

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::logic_error("command broken: " + what);
}

// Runs an operation the game offers: it must tell the observer once; a press on a drawn stick
// or the last move must instead be heard as refused and change nothing.
void RunOffered(const Game& game, const CountingObserver& observer, const char* what,
                const std::function<void()>& operation, bool refused = false) {
  const GameState before = StateOf(game);
  const int changes = observer.changes;
  const int refusals = observer.refusals;
  operation();
  if (refused) {
    Require(observer.refusals == refusals + 1 && observer.changes == changes,
            std::string(what) + " was not heard as refused");
    Require(StateOf(game) == before, std::string(what) + " refused, yet the state changed");
    return;
  }
  Require(observer.changes == changes + 1 && observer.refusals == refusals,
          std::string(what) + " did not tell the observer exactly once");
}

// Tries an operation the game does not offer: std::logic_error, nothing changed, nothing told.
void TryNotOffered(const Game& game, const CountingObserver& observer, const char* what,
                   const std::function<void()>& operation) {
  const GameState before = StateOf(game);
  const int changes = observer.changes;
  const int refusals = observer.refusals;
  bool refused = false;
  try {
    operation();
  } catch (const std::logic_error&) {
    refused = true;
  }
  Require(refused, std::string(what) + " ran where it is not offered");
  Require(StateOf(game) == before, std::string(what) + " not offered, yet the state changed");
  Require(observer.changes == changes && observer.refusals == refusals,
          std::string(what) + " not offered, yet the observer heard of it");
}

}  // namespace

CommandStats PlayCommands(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < bytes.size() ? bytes[at++] : 0; };

  std::uint32_t seed = 0;
  for (int i = 0; i < 4; ++i) seed = seed << 8 | next();
  CountingObserver observer;
  SeededRandom random(seed);
  Game game(observer, random);
  GameInvariants invariants;
  CommandStats stats;

  game.NewGame();
  invariants.NewGame(game);
  stats.games = 1;
  bool fullSeen = false;

  while (at < bytes.size()) {
    const std::uint8_t op = next();
    ++stats.commands;
    // The low four bits choose the command; with bit 4 set, a command the game does not offer
    // is tried anyway.
    const bool tryAnyway = (op & 0x10) != 0;
    // Runs the command when offered, and tries it anyway when asked to.
    auto command = [&](bool offered, const char* what, const std::function<void()>& operation) {
      if (offered) {
        RunOffered(game, observer, what, operation);
      } else if (tryAnyway) {
        TryNotOffered(game, observer, what, operation);
        ++stats.notOffered;
      }
    };
    switch (op % 16) {
      case 0:  // "New game", open at any time
        command(true, "new game", [&] { game.NewGame(); });
        invariants.NewGame(game);
        ++stats.games;
        fullSeen = false;
        break;
      case 1:  // "Continue"
        command(game.CanStartPlay(), "Continue", [&] { game.StartPlay(); });
        break;
      case 2: {  // "Human" / "Computer"; the choice comes from the next byte when offered
        const bool offered = game.CanChooseOptions();
        const auto opponent = static_cast<Opponent>((offered ? next() : op >> 5) % 2);
        command(offered, "choosing the opponent", [&] { game.ChooseOption(opponent); });
        break;
      }
      case 3: {  // "Blue player" / "Yellow player" / "Random"
        const bool offered = game.CanChooseOptions();
        const auto first = static_cast<FirstPlayer>((offered ? next() : op >> 5) % 3);
        command(offered, "choosing who goes first", [&] { game.ChooseOption(first); });
        break;
      }
      case 4:  // "Help"
        command(game.CanShowHelp(), "help", [&] { game.ShowHelp(); });
        break;
      case 5:  // "OK" on the help panel
        command(game.CanCloseHelp(), "closing help", [&] { game.CloseHelp(); });
        break;
      default: {  // a press on a slot; the board passes on presses on its sticks only
        const int index = next() % kSlotCount;
        const bool onBoard = game.sticks().GetStickState(index) != StickState::Hidden;
        if (game.TakesPresses() && onBoard) {
          const bool free = game.sticks().GetStickState(index) == StickState::Free;
          RunOffered(
              game, observer, "a press", [&] { game.DrawStick(index); }, !free);
          // A person's stick shows as the last move; against the computer it is drawn at once.
          const StickState shown =
              game.opponent() == Opponent::Human ? StickState::LastMove : StickState::Drawn;
          Require(!free || game.sticks().GetStickState(index) == shown,
                  "the pressed stick is not shown as it should be");
          ++stats.presses;
        } else if (tryAnyway) {
          TryNotOffered(game, observer, "a press", [&] { game.DrawStick(index); });
          ++stats.notOffered;
        }
        break;
      }
    }
    invariants.Check(game);
    if (!fullSeen && game.BoardFull()) {
      fullSeen = true;
      ++stats.fullBoards;
    }
  }
  return stats;
}

}  // namespace quelt::testing
