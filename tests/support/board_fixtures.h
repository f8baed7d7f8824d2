// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Boards for tests and benchmarks: the fresh octagon, boards set up by hand, and the few
// questions every suite asks of a board.
#pragma once

#include <initializer_list>
#include <set>
#include <stdexcept>
#include <vector>

#include "board/stick_board.h"

namespace quelt::testing {

// A board as the new-game sequence leaves it: 40 drawn border sticks, 132 free.
inline StickBoard FreshBoard() {
  StickBoard sticks;
  sticks.PrepareSlots();
  sticks.LayOutOctagon();
  return sticks;
}

// The sticks in one state, in index order.
inline std::vector<StickIndex> SticksIn(const StickBoard& sticks, StickState state) {
  std::vector<StickIndex> found;
  for (StickIndex i = 0; i < kSlotCount; ++i) {
    if (sticks.GetStickState(i) == state) found.push_back(i);
  }
  return found;
}

inline std::vector<StickIndex> FreeSticks(const StickBoard& sticks) {
  return SticksIn(sticks, StickState::Free);
}

// A fresh board with the given free sticks drawn.
inline StickBoard FreshWithDrawn(std::initializer_list<int> drawn) {
  StickBoard sticks = FreshBoard();
  for (int i : drawn) {
    if (sticks.GetStickState(i) != StickState::Free) throw std::logic_error("not a free stick");
    sticks.SetStickState(i, StickState::Drawn);
  }
  return sticks;
}

// A board on which every stick is drawn except the given free ones.
inline StickBoard OnlyFree(std::initializer_list<int> free) {
  StickBoard sticks = FreshBoard();
  const std::set<int> keep(free);
  for (StickIndex i = 0; i < kSlotCount; ++i) {
    if (sticks.GetStickState(i) == StickState::Free && keep.count(i) == 0) {
      sticks.SetStickState(i, StickState::Drawn);
    }
  }
  return sticks;
}

// The stick of the last move, or -1 when there is none; more than one is a fault.
inline StickIndex LastMoveStick(const StickBoard& sticks) {
  const std::vector<StickIndex> last = SticksIn(sticks, StickState::LastMove);
  if (last.size() > 1) throw std::logic_error("two sticks marked as the last move");
  return last.empty() ? -1 : last.front();
}

// The board with the last move confirmed, as the next accepted press leaves it.
inline StickBoard Confirmed(StickBoard sticks) {
  sticks.ConfirmLastMove();
  return sticks;
}

}  // namespace quelt::testing
