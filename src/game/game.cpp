// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game/game.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "computer/computer_turn.h"

namespace quelt {

namespace {

std::size_t CellIndex(Cell cell) {
  if (cell.row < 0 || cell.row >= kGridSize || cell.column < 0 || cell.column >= kGridSize) {
    throw std::out_of_range("cell (" + std::to_string(cell.row) + ", " +
                            std::to_string(cell.column) + ") is off the grid");
  }
  return static_cast<std::size_t>(kGridSize * cell.row + cell.column);
}

void Claim(Position& position, Cell cell, Player player) {
  std::optional<Player>& owner = position.claimed.at(CellIndex(cell));
  if (owner) throw std::logic_error("a cell was claimed twice");
  owner = player;
  ++position.score.at(static_cast<std::size_t>(player));
}

// Draws the free stick s for the player and claims for the player every cell it closes: each
// cell beside it whose three other sides are drawn. Returns the number of cells claimed.
int DrawAndClaim(Position& position, StickIndex s, StickState drawnAs, Player player) {
  int closed = 0;
  for (const NeighbourCell& beside : CellsBeside(s)) {
    if (OtherSidesDrawn(position.sticks, beside)) {
      Claim(position, beside.cell, player);
      ++closed;
    }
  }
  position.sticks.SetStickState(s, drawnAs);
  return closed;
}

}  // namespace

void PlayComputerTurn(Position& position, RandomSource& random) {
  const ComputerMove move = ComputerTurn(position.sticks, random.Next());
  for (StickIndex s : move.captures) DrawAndClaim(position, s, StickState::Drawn, Player::Yellow);
  if (move.chosen >= 0) position.sticks.SetStickState(move.chosen, StickState::LastMove);
  position.player = Player::Blue;
}

Game::Game(RandomSource& random, GameObserver* observer) : observer_(observer), random_(random) {
  state_.position.sticks.PrepareSlots();
  state_.position.sticks.LayOutOctagon();
}

std::optional<Player> Game::ClaimedBy(Cell cell) const {
  return state_.position.claimed.at(CellIndex(cell));
}

bool Game::BoardFull() const {
  return std::ranges::none_of(sticks().states(),
                              [](StickState s) { return s == StickState::Free; });
}

template <typename Operation>
void Game::Change(Operation&& operation) {
  State next = state_;
  std::forward<Operation>(operation)(next);
  state_ = next;
  if (observer_ != nullptr) observer_->StateChanged();
}

bool Game::ComputerIsToMove(const State& state) {
  return state.position.player == Player::Yellow && state.opponent == Opponent::Computer;
}

void Game::NewGame() {
  Change([this](State& next) {
    random_.SeedFromTimeOfDay();
    next.position = Position{};
    next.position.sticks.PrepareSlots();
    next.position.sticks.LayOutOctagon();
    next.phase = Phase::SetUp;
  });
}

void Game::ChooseOption(Opponent opponent) {
  if (!CanChooseOptions()) return;
  Change([opponent](State& next) { next.opponent = opponent; });
}

void Game::ChooseOption(FirstPlayer first) {
  if (!CanChooseOptions()) return;
  Change([first](State& next) { next.firstPlayer = first; });
}

void Game::ShowHelp() {
  if (!CanShowHelp()) return;
  Change([](State& next) { next.phase = Phase::HelpShown; });
}

void Game::CloseHelp() {
  if (!CanCloseHelp()) return;
  Change([](State& next) { next.phase = Phase::SetUp; });
}

void Game::StartPlay() {
  if (!CanStartPlay()) return;
  Change([this](State& next) {
    next.phase = Phase::Play;
    Player& player = next.position.player;
    switch (next.firstPlayer) {
      case FirstPlayer::Blue:
        player = Player::Blue;
        break;
      case FirstPlayer::Yellow:
        player = Player::Yellow;
        break;
      case FirstPlayer::Random:
        // The integer part of 2r: Blue below one half, Yellow from it.
        player = random_.Next() < 0.5f ? Player::Blue : Player::Yellow;
        break;
    }
    if (ComputerIsToMove(next)) PlayComputerTurn(next.position, random_);
  });
}

void Game::DrawStick(StickIndex k) {
  if (!TakesPresses()) return;
  const StickState pressed = sticks().GetStickState(k);
  if (pressed == StickState::Hidden) {
    // The board takes presses on its sticks only; anything else is a fault upstream.
    throw std::logic_error("press on hidden stick slot " + std::to_string(k));
  }
  if (pressed != StickState::Free) {
    if (observer_ != nullptr) observer_->PressRefused();
    return;
  }
  Change([this, k](State& next) {
    // The previous move is confirmed: its stick becomes an ordinary drawn one. Against a person
    // the new stick shows as the last move; against the computer only the computer's does.
    Position& position = next.position;
    position.sticks.ConfirmLastMove();
    const StickState drawnAs =
        next.opponent == Opponent::Computer ? StickState::Drawn : StickState::LastMove;
    if (DrawAndClaim(position, k, drawnAs, position.player) == 0) {
      position.player = Opposite(position.player);
    }
    if (ComputerIsToMove(next)) PlayComputerTurn(position, random_);
  });
}

}  // namespace quelt
