/*
 * Runs a game from reset to the last move, telling the window of each change through its port.
 * Form_Load leaves the board disabled with Continue showing; Command2_Click settles who starts and
 * enables it; slika_MouseDown then plays one move a press. A move that closes a cell keeps the
 * turn, any other passes it on. When the turn is Yellow's and the opponent is the computer,
 * ComputerTurn runs on this same object before the board is enabled again.
 */
#include "board/game.h"

#include <stdexcept>
#include <string>

#include "board/int16.h"
#include "computer/computer_turn.h"

namespace quelt {

std::size_t Game::CheckedPlayer(int player) {
  if (player != kBlue && player != kYellow) {
    throw std::out_of_range("player " + std::to_string(player) + " is neither 0 nor 1");
  }
  return static_cast<std::size_t>(player);
}

// Both the player check and Add16 throw before the store, so a refused call leaves the score as it
// was.
void Game::AddToScore(int player, std::int16_t cells) {
  std::int16_t& score = score_.at(CheckedPlayer(player));
  score = Add16(score, cells);
}

void Game::SetPlayer(std::int16_t player) {
  player_ = static_cast<std::int16_t>(CheckedPlayer(player));
}

void Game::Form_Load() {
  random_.SeedFromTimeOfDay();
  score_ = {0, 0};
  window_.SetScoreText(kBlue, "0");
  window_.SetScoreText(kYellow, "0");
  player_ = kBlue;
  window_.ResetBoardPicture();
  window_.LayOutHelpLabel();
  window_.HidePictureHolders();
  // Must come before BuildBoard: LayOutOctagon writes only the slots on the board and relies on
  // the others being hidden already.
  sticks_.PrepareSlots();
  window_.LayOutHelpPanel();
  BuildBoard();
  window_.SetBoardEnabled(false);
  window_.SetContinueVisible(true);
}

void Game::BuildBoard() {
  window_.SetMenuEnabled(Menu::Help, true);
  window_.SetMenuEnabled(Menu::Options, true);
  window_.SetBoardVisible(true);
  window_.SetHelpPanelVisible(false);
  window_.SetIndicatorVisible(false);
  sticks_.LayOutOctagon();
  window_.SticksChanged();
}

void Game::Command2_Click() {
  window_.SetContinueVisible(false);
  window_.SetMenuEnabled(Menu::Help, false);
  window_.SetMenuEnabled(Menu::Options, false);
  // Three independent tests; with one item checked exactly one applies, and the random
  // generator is drawn only for "Random".
  if (window_.FirstPlayerChecked(0)) player_ = kBlue;
  if (window_.FirstPlayerChecked(1)) player_ = kYellow;
  if (window_.FirstPlayerChecked(2)) {
    const float r = random_.Next();
    // The cast cuts off the fraction: a draw of 0.3 gives 0.6 and so 0, Blue; 0.7 gives 1.4 and so
    // 1, Yellow.
    SetPlayer(To16(static_cast<long long>(2.0f * r)));
  }
  window_.SetIndicatorPicture(player_);
  window_.SetIndicatorVisible(true);
  if (player_ == kYellow && window_.OpponentIsComputer()) ComputerTurn(*this);
  window_.SetBoardEnabled(true);
}

void Game::slika_MouseDown(std::int16_t Index, std::int16_t /*Button*/, std::int16_t /*Shift*/,
                           float /*X*/, float /*Y*/) {
  Slot& pressed = sticks_.slot(Index);
  if (!pressed.visible) {
    // The board delivers presses on visible sticks only; anything else is a fault upstream.
    throw std::logic_error("press on hidden stick slot " + std::to_string(Index));
  }
  if (pressed.colour == kBlack || pressed.colour == kRed) {
    window_.Beep();
    return;
  }
  window_.SetBoardEnabled(false);

  // Confirm the previous move: the last red stick becomes an ordinary drawn one.
  for (int i = 0; i < kSlotCount; ++i) {
    // This has to be done before the cells are tested below: only kBlack sides count there, so a
    // stick left red would keep its cell open.
    Slot& s = sticks_.slot(i);
    if (s.colour == kRed) s.colour = kBlack;
  }
  pressed.colour = kBlack;
  if (!window_.OpponentIsComputer()) pressed.colour = kRed;

  std::int16_t closed = 0;
  // One stick can close two cells, so closed ends as 0, 1 or 2. The pressed stick is not among
  // otherSides, so its own colour does not matter here.
  for (const NeighbourCell& beside : CellsBeside(Index)) {
    bool allDrawn = true;
    for (StickIndex side : beside.otherSides) {
      if (sticks_.slot(side).colour != kBlack) allDrawn = false;
    }
    if (allDrawn) {
      window_.PaintToken(player_, TokenPosition(beside.cell));
      closed = Add16(closed, 1);
    }
  }
  AddToScore(player_, closed);
  window_.SetScoreText(player_, std::to_string(Score(player_)));
  // 1 - player_ swaps 0 and 1. It waits until the tokens and score have gone to the player who
  // moved.
  if (closed == 0) SetPlayer(To16(1 - player_));
  window_.SetIndicatorPicture(player_);
  window_.SticksChanged();
  if (player_ == kYellow && window_.OpponentIsComputer()) ComputerTurn(*this);
  window_.SetBoardEnabled(true);
}

}  // namespace quelt
