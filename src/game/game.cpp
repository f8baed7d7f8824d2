// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game/game.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

#include "computer/give_away.h"
#include "computer/stick_choice.h"

namespace quelt {

Game::Game(GameObserver& observer, RandomSource& random) : observer_(observer), random_(random) {
  sticks_.PrepareSlots();
  sticks_.LayOutOctagon();
}

std::size_t Game::CellIndex(Cell cell) {
  if (cell.row < 0 || cell.row >= kGridSize || cell.column < 0 || cell.column >= kGridSize) {
    throw std::out_of_range("cell (" + std::to_string(cell.row) + ", " +
                            std::to_string(cell.column) + ") is off the grid");
  }
  return static_cast<std::size_t>(kGridSize * cell.row + cell.column);
}

std::optional<Player> Game::ClaimedBy(Cell cell) const { return claimed_.at(CellIndex(cell)); }

bool Game::BoardFull() const {
  return std::ranges::none_of(sticks_.states(), [](StickState s) { return s == StickState::Free; });
}

void Game::Require(bool offered, const char* operation) const {
  if (!offered) {
    static constexpr const char* kPhaseNames[] = {"set-up", "help shown", "play"};
    throw std::logic_error(std::string(operation) + " is not offered in " +
                           kPhaseNames[static_cast<int>(phase_)]);
  }
}

void Game::Claim(Cell cell, Player player) {
  std::optional<Player>& owner = claimed_.at(CellIndex(cell));
  if (owner) throw std::logic_error("a cell was claimed twice");
  owner = player;
  ++score_.at(Index(player));
}

void Game::SetUpPosition(const StickBoard& sticks, std::array<int, 2> scores, Player toMove) {
  sticks_ = sticks;
  score_ = scores;
  player_ = toMove;
  claimed_.fill(std::nullopt);
  phase_ = Phase::Play;
}

bool Game::ComputerIsToMove() const {
  return player_ == Player::Yellow && opponent_ == Opponent::Computer;
}

void Game::NewGame() {
  random_.SeedFromTimeOfDay();
  score_ = {0, 0};
  player_ = Player::Blue;
  claimed_.fill(std::nullopt);
  sticks_.PrepareSlots();
  sticks_.LayOutOctagon();
  phase_ = Phase::SetUp;
  observer_.StateChanged();
}

void Game::ChooseOption(Opponent opponent) {
  Require(CanChooseOptions(), "choosing the opponent");
  opponent_ = opponent;
  observer_.StateChanged();
}

void Game::ChooseOption(FirstPlayer first) {
  Require(CanChooseOptions(), "choosing who goes first");
  firstPlayer_ = first;
  observer_.StateChanged();
}

void Game::ShowHelp() {
  Require(CanShowHelp(), "help");
  phase_ = Phase::HelpShown;
  observer_.StateChanged();
}

void Game::CloseHelp() {
  Require(CanCloseHelp(), "closing help");
  phase_ = Phase::SetUp;
  observer_.StateChanged();
}

void Game::StartPlay() {
  Require(CanStartPlay(), "Continue");
  phase_ = Phase::Play;
  switch (firstPlayer_) {
    case FirstPlayer::Blue:
      player_ = Player::Blue;
      break;
    case FirstPlayer::Yellow:
      player_ = Player::Yellow;
      break;
    case FirstPlayer::Random:
      // The integer part of 2r: Blue below one half, Yellow from it.
      player_ = random_.Next() < 0.5f ? Player::Blue : Player::Yellow;
      break;
  }
  if (ComputerIsToMove()) PlayComputerTurn();
  observer_.StateChanged();
}

void Game::DrawStick(StickIndex k) {
  Require(TakesPresses(), "a press on the board");
  const StickState pressed = sticks_.GetStickState(k);
  if (pressed == StickState::Hidden) {
    // The board takes presses on its sticks only; anything else is a fault upstream.
    throw std::logic_error("press on hidden stick slot " + std::to_string(k));
  }
  if (pressed != StickState::Free) {
    observer_.PressRefused();
    return;
  }

  // The previous move is confirmed: its stick becomes an ordinary drawn one. Against a person
  // the new stick shows as the last move; against the computer only the computer's does.
  for (StickIndex i = 0; i < kSlotCount; ++i) {
    if (sticks_.GetStickState(i) == StickState::LastMove) {
      sticks_.SetStickState(i, StickState::Drawn);
    }
  }
  sticks_.SetStickState(k,
                        opponent_ == Opponent::Computer ? StickState::Drawn : StickState::LastMove);

  int closed = 0;
  for (const NeighbourCell& beside : CellsBeside(k)) {
    const bool allDrawn = std::ranges::all_of(beside.otherSides, [this](StickIndex side) {
      return sticks_.GetStickState(side) == StickState::Drawn;
    });
    if (allDrawn) {
      Claim(beside.cell, player_);
      ++closed;
    }
  }
  if (closed == 0) player_ = Opposite(player_);
  if (ComputerIsToMove()) PlayComputerTurn();
  observer_.StateChanged();
}

void Game::ComputerTurn() {
  Require(TakesPresses() && ComputerIsToMove(), "the computer's turn");
  PlayComputerTurn();
  observer_.StateChanged();
}

void Game::PlayComputerTurn() {
  // The capture pass: scan the free sticks in index order and draw each one that closes a
  // cell, claiming every cell it closes for Yellow; scan again until a scan draws nothing.
  //
  // A scan examines the sticks that are free when it starts, since a stick's code changes only
  // when the scan reaches it: the set bits of freeSticks, word by word. Most of them close
  // nothing, so the closing test comes first.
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
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::size_t word = 0; word < freeSticks.size(); ++word) {
      for (std::uint64_t left = freeSticks.at(word); left != 0; left &= left - 1) {
        const int bit = std::countr_zero(left);
        const int s = static_cast<int>(64 * word) + bit;
        const int closing = drawnSides.Closing(s);
        if (closing == 0) continue;
        const std::array<NeighbourCell, 2> beside = CellsBeside(s);
        for (std::size_t cell = 0; cell < 2; ++cell) {
          if ((closing >> cell & 1) != 0) Claim(beside.at(cell).cell, Player::Yellow);
        }
        sticks_.SetStickState(s, StickState::Drawn);
        codes.at(static_cast<std::size_t>(s)) = kCodeDrawn;
        drawnSides.Draw(s);
        freeSticks.at(word) &= ~(std::uint64_t{1} << bit);
        changed = true;
      }
    }
  }

  // ChooseComputerStick, on the codes the pass has kept in step with the sticks: one random
  // number on every turn, and the chosen stick shown as the last move (none when the board is
  // full).
  const StickIndex chosen = ChooseComputerStick(codes, random_.Next());
  if (chosen >= 0) sticks_.SetStickState(chosen, StickState::LastMove);
  player_ = Player::Blue;
}

}  // namespace quelt
