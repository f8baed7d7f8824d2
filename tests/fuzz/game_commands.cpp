// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game_commands.h"

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "board_fixtures.h"
#include "game/game.h"
#include "game_invariants.h"
#include "recording_window.h"

namespace quelt::testing {

namespace {

// The silent test window, which also checks, at every token painted, that no press can come
// in meanwhile and that the computer claims its cells with no red stick on the board.
class CommandWindow final : public RecordingWindow {
 public:
  const Game* game = nullptr;

  CommandWindow() { recording = false; }

  void PaintToken(std::int16_t player, Pixel topLeft) override {
    if (boardEnabled) throw std::logic_error("token painted while the board takes presses");
    if (opponent == kComputer && player == kYellow &&
        !SticksIn(game->sticks(), StickState::LastMove).empty()) {
      throw std::logic_error("red stick while the computer moves");
    }
    RecordingWindow::PaintToken(player, topLeft);
  }
};

void Require(bool condition, const char* what) {
  if (!condition) throw std::logic_error(std::string("window phase broken: ") + what);
}

void CheckPhase(const CommandWindow& w, const Game& game) {
  const bool helpMenu = w.menuEnabled.at(0);
  const bool optionsMenu = w.menuEnabled.at(1);
  Require(w.opponent >= 0 && w.firstPlayer >= 0, "an option group without a check mark");
  if (w.helpPanelVisible) {
    Require(!w.boardVisible && w.continueVisible && helpMenu && optionsMenu, "help shown");
    return;
  }
  Require(w.boardVisible, "board hidden without help");
  if (w.continueVisible) {  // set-up
    Require(!w.boardEnabled && helpMenu && optionsMenu && !w.indicatorVisible, "set-up");
  } else {  // play or full board
    Require(w.boardEnabled && !helpMenu && !optionsMenu && w.indicatorVisible, "play");
    Require(w.indicatorPlayer == game.Player(), "indicator shows the wrong player");
    if (w.opponent == kComputer) Require(game.Player() == kBlue, "computer game waiting on Yellow");
  }
}

}  // namespace

CommandStats PlayCommands(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < bytes.size() ? bytes[at++] : 0; };

  std::uint32_t seed = 0;
  for (int i = 0; i < 4; ++i) seed = seed << 8 | next();
  CommandWindow window;
  SeededRandom random(seed);
  Game game(window, random);
  window.game = &game;
  GameInvariants invariants;
  CommandStats stats;

  game.NewGame();
  invariants.NewGame(game);
  stats.games = 1;
  bool fullSeen = false;
  std::vector<Pixel> cells;  // where tokens were painted since the new game

  while (at < bytes.size()) {
    const std::uint8_t op = next();
    ++stats.commands;
    switch (op % 16) {
      case 0:  // "New game", open at any time
        game.NewGame();
        invariants.NewGame(game);
        ++stats.games;
        fullSeen = false;
        break;
      case 1:  // "Continue", unless hidden or covered by the help panel
        if (window.continueVisible && !window.helpPanelVisible) game.StartPlay();
        break;
      case 2:  // "Human" / "Computer", while "Options" is open
        if (window.menuEnabled.at(1)) {
          game.ChooseOption(OptionGroup::Opponent, static_cast<std::int16_t>(next() % 2));
        }
        break;
      case 3:  // "Blue player" / "Yellow player" / "Random"
        if (window.menuEnabled.at(1)) {
          game.ChooseOption(OptionGroup::FirstPlayer, static_cast<std::int16_t>(next() % 3));
        }
        break;
      case 4:  // "Help", while it is enabled
        if (window.menuEnabled.at(0)) game.ShowHelp();
        break;
      case 5:  // "OK" on the help panel, while it shows
        if (window.helpPanelVisible) game.CloseHelp();
        break;
      default: {  // a press on a slot; the board passes on presses on visible sticks only
        const int index = next() % kSlotCount;
        if (window.boardVisible && window.boardEnabled && game.sticks().slot(index).visible) {
          game.DrawStick(static_cast<StickIndex>(index));
          ++stats.presses;
        }
        break;
      }
    }
    cells.clear();
    for (const PaintedToken& t : window.tokens) cells.push_back(t.topLeft);
    invariants.Check(game, cells);
    CheckPhase(window, game);
    if (!fullSeen && game.Score(kBlue) + game.Score(kYellow) == kCellCount) {
      fullSeen = true;
      ++stats.fullBoards;
    }
  }
  return stats;
}

}  // namespace quelt::testing
