// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game/game.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "computer/stick_choice.h"

namespace quelt {

Game::Game(GameObserver& observer, RandomSource& random) : observer_(observer), random_(random) {
  state_.sticks.PrepareSlots();
  state_.sticks.LayOutOctagon();
}

std::size_t Game::CellIndex(Cell cell) {
  if (cell.row < 0 || cell.row >= kGridSize || cell.column < 0 || cell.column >= kGridSize) {
    throw std::out_of_range("cell (" + std::to_string(cell.row) + ", " +
                            std::to_string(cell.column) + ") is off the grid");
  }
  return static_cast<std::size_t>(kGridSize * cell.row + cell.column);
}

std::optional<Player> Game::ClaimedBy(Cell cell) const {
  return state_.claimed.at(CellIndex(cell));
}

bool Game::BoardFull() const {
  return std::ranges::none_of(state_.sticks.states(),
                              [](StickState s) { return s == StickState::Free; });
}

void Game::Require(bool offered, const char* operation) const {
  if (!offered) {
    static constexpr std::array<const char*, 3> kPhaseNames = {"set-up", "help shown", "play"};
    throw std::logic_error(std::string(operation) + " is not offered in " +
                           kPhaseNames.at(static_cast<std::size_t>(phase())));
  }
}

template <typename Operation>
void Game::Change(Operation&& operation) {
  State next = state_;
  std::forward<Operation>(operation)(next);
  state_ = next;
  observer_.StateChanged();
}

void Game::Claim(State& state, Cell cell, Player player) {
  std::optional<Player>& owner = state.claimed.at(CellIndex(cell));
  if (owner) throw std::logic_error("a cell was claimed twice");
  owner = player;
  ++state.score.at(Index(player));
}

bool Game::ComputerIsToMove(const State& state) {
  return state.player == Player::Yellow && state.opponent == Opponent::Computer;
}

void Game::SetUpPosition(const StickBoard& sticks, std::array<int, 2> scores, Player toMove) {
  state_.sticks = sticks;
  state_.score = scores;
  state_.player = toMove;
  state_.claimed.fill(std::nullopt);
  state_.phase = Phase::Play;
}

void Game::NewGame() {
  Change([this](State& next) {
    random_.SeedFromTimeOfDay();
    next.score = {0, 0};
    next.player = Player::Blue;
    next.claimed.fill(std::nullopt);
    next.sticks.PrepareSlots();
    next.sticks.LayOutOctagon();
    next.phase = Phase::SetUp;
  });
}

void Game::ChooseOption(Opponent opponent) {
  Require(CanChooseOptions(), "choosing the opponent");
  Change([opponent](State& next) { next.opponent = opponent; });
}

void Game::ChooseOption(FirstPlayer first) {
  Require(CanChooseOptions(), "choosing who goes first");
  Change([first](State& next) { next.firstPlayer = first; });
}

void Game::ShowHelp() {
  Require(CanShowHelp(), "help");
  Change([](State& next) { next.phase = Phase::HelpShown; });
}

void Game::CloseHelp() {
  Require(CanCloseHelp(), "closing help");
  Change([](State& next) { next.phase = Phase::SetUp; });
}

void Game::StartPlay() {
  Require(CanStartPlay(), "Continue");
  Change([this](State& next) {
    next.phase = Phase::Play;
    switch (next.firstPlayer) {
      case FirstPlayer::Blue:
        next.player = Player::Blue;
        break;
      case FirstPlayer::Yellow:
        next.player = Player::Yellow;
        break;
      case FirstPlayer::Random:
        // The integer part of 2r: Blue below one half, Yellow from it.
        next.player = random_.Next() < 0.5f ? Player::Blue : Player::Yellow;
        break;
    }
    if (ComputerIsToMove(next)) PlayComputerTurn(next);
  });
}

void Game::DrawStick(StickIndex k) {
  Require(TakesPresses(), "a press on the board");
  const StickState pressed = state_.sticks.GetStickState(k);
  if (pressed == StickState::Hidden) {
    // The board takes presses on its sticks only; anything else is a fault upstream.
    throw std::logic_error("press on hidden stick slot " + std::to_string(k));
  }
  if (pressed != StickState::Free) {
    observer_.PressRefused();
    return;
  }
  Change([this, k](State& next) {
    // The previous move is confirmed: its stick becomes an ordinary drawn one. Against a person
    // the new stick shows as the last move; against the computer only the computer's does.
    StickBoard& sticks = next.sticks;
    sticks.ConfirmLastMove();
    sticks.SetStickState(
        k, next.opponent == Opponent::Computer ? StickState::Drawn : StickState::LastMove);

    int closed = 0;
    for (const NeighbourCell& beside : CellsBeside(k)) {
      if (OtherSidesDrawn(sticks, beside)) {
        Claim(next, beside.cell, next.player);
        ++closed;
      }
    }
    if (closed == 0) next.player = Opposite(next.player);
    if (ComputerIsToMove(next)) PlayComputerTurn(next);
  });
}

void Game::ComputerTurn() {
  Require(TakesPresses() && ComputerIsToMove(state_), "the computer's turn");
  Change([this](State& next) { PlayComputerTurn(next); });
}

void Game::PlayComputerTurn(State& state) {
  // The capture pass: every free stick that closes a cell is drawn and its cells go to Yellow,
  // in index order, scan after scan until a scan draws nothing.
  StickBoard& sticks = state.sticks;
  for (bool drew = true; drew;) {
    drew = false;
    for (StickIndex s = 0; s < kSlotCount; ++s) {
      if (sticks.GetStickState(s) != StickState::Free || ClosingCount(sticks, s) == 0) continue;
      for (const NeighbourCell& beside : CellsBeside(s)) {
        if (OtherSidesDrawn(sticks, beside)) Claim(state, beside.cell, Player::Yellow);
      }
      sticks.SetStickState(s, StickState::Drawn);
      drew = true;
    }
  }
  // Then the stick that gives Blue the fewest cells, shown as the last move (none when the
  // board is full), and Blue's turn.
  const StickIndex chosen = ChooseComputerStick(sticks, random_.Next());
  if (chosen >= 0) sticks.SetStickState(chosen, StickState::LastMove);
  state.player = Player::Blue;
}

}  // namespace quelt
