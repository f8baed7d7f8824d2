#include "game_commands.h"

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/game.h"
#include "game_invariants.h"
#include "recording_window.h"

namespace quelt::testing {

namespace {

// A window that only keeps what its controls show; options and help live here as the menus
// would hold them.
class CommandWindow final : public WindowPort {
 public:
  const Game* game = nullptr;
  bool computer = true;
  std::int16_t firstItem = 2;
  bool boardEnabled = true, boardVisible = true, indicatorVisible = false, continueVisible = false,
       helpPanelVisible = false, helpMenu = true, optionsMenu = true;
  std::int16_t indicatorPlayer = -1;
  std::vector<Pixel> tokens;

  void Beep() override {}
  void SetBoardEnabled(bool enabled) override { boardEnabled = enabled; }
  void SetBoardVisible(bool visible) override { boardVisible = visible; }
  void ResetBoardPicture() override { tokens.clear(); }
  void PaintToken(std::int16_t player, Pixel topLeft) override {
    if (boardEnabled) throw std::logic_error("token painted while the board takes presses");
    if (computer && player == kYellow) {
      // The computer's capture pass runs with no red stick on the board.
      for (int i = 0; i < kSlotCount; ++i) {
        if (game->sticks().slot(i).colour == kRed) {
          throw std::logic_error("red stick while the computer moves");
        }
      }
    }
    tokens.push_back(topLeft);
  }
  void SticksChanged() override {}
  void SetScoreText(std::int16_t, const std::string&) override {}
  void SetIndicatorPicture(std::int16_t player) override { indicatorPlayer = player; }
  void SetIndicatorVisible(bool visible) override { indicatorVisible = visible; }
  void SetContinueVisible(bool visible) override { continueVisible = visible; }
  void SetMenuEnabled(Menu menu, bool enabled) override {
    (menu == Menu::Help ? helpMenu : optionsMenu) = enabled;
  }
  void LayOutHelpLabel() override {}
  void HidePictureHolders() override {}
  void LayOutHelpPanel() override {}
  void SetHelpPanelVisible(bool visible) override { helpPanelVisible = visible; }
  bool OpponentIsComputer() const override { return computer; }
  bool FirstPlayerChecked(std::int16_t item) const override { return item == firstItem; }
};

void Require(bool condition, const char* what) {
  if (!condition) throw std::logic_error(std::string("window phase broken: ") + what);
}

void CheckPhase(const CommandWindow& w, const Game& game) {
  if (w.helpPanelVisible) {
    Require(!w.boardVisible && w.continueVisible && w.helpMenu && w.optionsMenu, "help shown");
    return;
  }
  Require(w.boardVisible, "board hidden without help");
  if (w.continueVisible) {  // set-up
    Require(!w.boardEnabled && w.helpMenu && w.optionsMenu && !w.indicatorVisible, "set-up");
  } else {  // play or full board
    Require(w.boardEnabled && !w.helpMenu && !w.optionsMenu && w.indicatorVisible, "play");
    Require(w.indicatorPlayer == game.Player(), "indicator shows the wrong player");
    if (w.computer) Require(game.Player() == kBlue, "computer game waiting on Yellow");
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

  game.Form_Load();
  invariants.NewGame(game);
  stats.games = 1;
  bool fullSeen = false;

  while (at < bytes.size()) {
    const std::uint8_t op = next();
    ++stats.commands;
    switch (op % 16) {
      case 0:  // "New game", open at any time
        game.Form_Load();
        invariants.NewGame(game);
        ++stats.games;
        fullSeen = false;
        break;
      case 1:  // "Continue", unless hidden or covered by the help panel
        if (window.continueVisible && !window.helpPanelVisible) game.Command2_Click();
        break;
      case 2:  // "Human" / "Computer"
        if (window.optionsMenu) window.computer = !window.computer;
        break;
      case 3:  // "Blue player" / "Yellow player" / "Random"
        if (window.optionsMenu) window.firstItem = static_cast<std::int16_t>(next() % 3);
        break;
      case 4:  // "Help"
        if (window.helpMenu) {
          window.boardVisible = false;
          window.helpPanelVisible = true;
        }
        break;
      case 5:  // "OK" on the help panel
        if (window.helpPanelVisible) {
          window.boardVisible = true;
          window.helpPanelVisible = false;
        }
        break;
      default: {  // a press on a slot; the board passes on presses on visible sticks only
        const int index = next() % kSlotCount;
        if (window.boardVisible && window.boardEnabled && game.sticks().slot(index).visible) {
          game.slika_MouseDown(static_cast<std::int16_t>(index), static_cast<std::int16_t>(op % 3),
                               0, 1.0f, 1.0f);
          ++stats.presses;
        }
        break;
      }
    }
    invariants.Check(game, window.tokens);
    CheckPhase(window, game);
    if (!fullSeen && game.Score(kBlue) + game.Score(kYellow) == kCellCount) {
      fullSeen = true;
      ++stats.fullBoards;
    }
  }
  return stats;
}

}  // namespace quelt::testing
