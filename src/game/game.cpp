// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game/game.h"

#include <bit>
#include <stdexcept>
#include <string>

#include "board/int16.h"
#include "computer/give_away.h"
#include "computer/stick_choice.h"

namespace quelt {

std::size_t Game::CheckedPlayer(int player) {
  if (player != kBlue && player != kYellow) {
    throw std::out_of_range("player " + std::to_string(player) + " is neither 0 nor 1");
  }
  return static_cast<std::size_t>(player);
}

void Game::AddToScore(int player, std::int16_t cells) {
  std::int16_t& score = score_.at(CheckedPlayer(player));
  score = Add16(score, cells);
}

void Game::SetPlayer(std::int16_t player) {
  player_ = static_cast<std::int16_t>(CheckedPlayer(player));
}

void Game::SetUpPosition(const StickBoard& sticks, std::array<std::int16_t, 2> scores,
                         std::int16_t player) {
  SetPlayer(player);
  sticks_ = sticks;
  score_ = scores;
}

bool Game::ComputerIsToMove() const {
  return player_ == kYellow && window_.OptionChecked(OptionGroup::Opponent, kComputer);
}

void Game::NewGame() {
  random_.SeedFromTimeOfDay();
  score_ = {0, 0};
  window_.SetScoreText(kBlue, "0");
  window_.SetScoreText(kYellow, "0");
  player_ = kBlue;
  window_.ResetBoardPicture();
  window_.LayOutHelpLabel();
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

void Game::StartPlay() {
  window_.SetContinueVisible(false);
  window_.SetMenuEnabled(Menu::Help, false);
  window_.SetMenuEnabled(Menu::Options, false);
  // Three independent tests; with one item checked exactly one applies, and the random
  // generator is drawn only for "Random".
  if (window_.OptionChecked(OptionGroup::FirstPlayer, kBluePlayer)) player_ = kBlue;
  if (window_.OptionChecked(OptionGroup::FirstPlayer, kYellowPlayer)) player_ = kYellow;
  if (window_.OptionChecked(OptionGroup::FirstPlayer, kRandomPlayer)) {
    const float r = random_.Next();
    SetPlayer(To16(static_cast<long long>(2.0f * r)));
  }
  window_.SetIndicatorPicture(player_);
  window_.SetIndicatorVisible(true);
  if (ComputerIsToMove()) ComputerTurn();
  window_.SetBoardEnabled(true);
}

void Game::DrawStick(StickIndex k) {
  Slot& pressed = sticks_.slot(k);
  if (!pressed.visible) {
    // The board delivers presses on visible sticks only; anything else is a fault upstream.
    throw std::logic_error("press on hidden stick slot " + std::to_string(k));
  }
  if (pressed.colour == kBlack || pressed.colour == kRed) {
    window_.Beep();
    return;
  }
  window_.SetBoardEnabled(false);

  // Confirm the previous move: the last red stick becomes an ordinary drawn one.
  for (int i = 0; i < kSlotCount; ++i) {
    Slot& s = sticks_.slot(i);
    if (s.colour == kRed) s.colour = kBlack;
  }
  pressed.colour = kBlack;
  if (!window_.OptionChecked(OptionGroup::Opponent, kComputer)) pressed.colour = kRed;

  std::int16_t closed = 0;
  for (const NeighbourCell& beside : CellsBeside(k)) {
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
  if (closed == 0) SetPlayer(To16(1 - player_));
  window_.SetIndicatorPicture(player_);
  window_.SticksChanged();
  if (ComputerIsToMove()) ComputerTurn();
  window_.SetBoardEnabled(true);
}

void Game::ComputerTurn() {
  // The capture pass: scan the free sticks in index order and draw each one that closes a
  // cell, painting Yellow's token into every cell it closes; scan again until a scan draws
  // nothing. Yellow's score label is written after every free stick examined.
  //
  // A scan examines the sticks that are free when it starts, since a stick's code changes only
  // when the scan reaches it: the set bits of freeSticks, word by word. Most of them close
  // nothing, so the closing test comes first, and the score's text changes only with the score.
  StickCodes codes = TakeStickCodes(sticks_);
  std::array<std::uint64_t, (kSlotCount + 63) / 64> freeSticks{};
  for (std::size_t word = 0; word < freeSticks.size(); ++word) {
    std::uint64_t bits = 0;  // gathered here, not in the array: each bit would wait for the last
    for (int bit = 0; bit < 64 && static_cast<int>(64 * word) + bit < kSlotCount; ++bit) {
      const std::uint64_t free = codes.at(64 * word + static_cast<std::size_t>(bit)) == kCodeFree;
      bits |= free << bit;
    }
    freeSticks.at(word) = bits;
  }
  DrawnSides drawnSides(codes);
  std::string scoreText = std::to_string(Score(kYellow));
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::size_t word = 0; word < freeSticks.size(); ++word) {
      for (std::uint64_t left = freeSticks.at(word); left != 0; left &= left - 1) {
        const int bit = std::countr_zero(left);
        const auto s = static_cast<StickIndex>(64 * word + static_cast<std::size_t>(bit));
        const int closing = drawnSides.Closing(s);
        if (closing != 0) {
          const std::array<NeighbourCell, 2> beside = CellsBeside(s);
          std::int16_t closed = 0;
          for (std::size_t cell = 0; cell < 2; ++cell) {
            if ((closing >> cell & 1) == 0) continue;
            window_.PaintToken(kYellow, TokenPosition(beside.at(cell).cell));
            closed = Add16(closed, 1);
          }
          AddToScore(kYellow, closed);
          scoreText = std::to_string(Score(kYellow));
        }
        window_.SetScoreText(kYellow, scoreText);
        if (closing != 0) {
          sticks_.slot(s).colour = kBlack;
          codes.at(static_cast<std::size_t>(s)) = kCodeDrawn;
          drawnSides.Draw(s);
          freeSticks.at(word) &= ~(std::uint64_t{1} << bit);
          changed = true;
        }
      }
    }
  }

  // ChooseComputerStick, on the codes the pass has kept in step with the sticks: one random
  // number on every turn, and the chosen stick shown red (none when the board is full).
  const StickIndex chosen = ChooseComputerStick(codes, random_.Next());
  if (chosen >= 0) sticks_.slot(chosen).colour = kRed;
  SetPlayer(kBlue);
  window_.SetIndicatorPicture(kBlue);
  window_.SticksChanged();
}

void Game::ShowHelp() {
  window_.SetBoardVisible(false);
  window_.SetHelpPanelVisible(true);
}

void Game::CloseHelp() {
  window_.SetBoardVisible(true);
  window_.SetHelpPanelVisible(false);
}

void Game::ChooseOption(OptionGroup group, std::int16_t item) {
  const std::int16_t count = OptionCount(group);
  if (item < 0 || item >= count) {
    throw std::out_of_range("option item " + std::to_string(item) + " outside its group");
  }
  for (std::int16_t i = 0; i < count; ++i) window_.SetOptionChecked(group, i, false);
  window_.SetOptionChecked(group, item, true);
}

}  // namespace quelt
