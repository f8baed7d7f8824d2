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
  if (!TakesPresses()) return;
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
      const bool allDrawn = std::ranges::all_of(beside.otherSides, [&sticks](StickIndex side) {
        return sticks.GetStickState(side) == StickState::Drawn;
      });
      if (allDrawn) {
        Claim(next, beside.cell, next.player);
        ++closed;
      }
    }
    if (closed == 0) next.player = Opposite(next.player);
    if (ComputerIsToMove(next)) PlayComputerTurn(next);
  });
}

void Game::ComputerTurn() {
  if (!TakesPresses() || !ComputerIsToMove(state_)) return;
  Change([this](State& next) { PlayComputerTurn(next); });
}

void Game::PlayComputerTurn(State& state) {
  // The capture pass: scan the free sticks in index order and draw each one that closes a
  // cell, claiming every cell it closes for Yellow; scan again until a scan draws nothing.
  //
  // A scan examines the sticks that are free when it starts, since a stick's code changes only
  // when the scan reaches it: the set bits of freeSticks, word by word. Most of them close
  // nothing, so the closing test comes first.
  StickCodes codes = TakeStickCodes(state.sticks);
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
          if ((closing >> cell & 1) != 0) Claim(state, beside.at(cell).cell, Player::Yellow);
        }
        state.sticks.SetStickState(s, StickState::Drawn);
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
  if (chosen >= 0) state.sticks.SetStickState(chosen, StickState::LastMove);
  state.player = Player::Blue;
}

}  // namespace quelt
