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

// A board as the new-game sequence leaves it: 40 black border sticks, 132 green.
inline StickBoard FreshBoard() {
  StickBoard sticks;
  sticks.PrepareSlots();
  sticks.LayOutOctagon();
  return sticks;
}

// The sticks in one state, in index order.
inline std::vector<StickIndex> SticksIn(const StickBoard& sticks, StickState state) {
  std::vector<StickIndex> found;
  for (int i = 0; i < kSlotCount; ++i) {
    if (sticks.GetStickState(i) == state) found.push_back(static_cast<StickIndex>(i));
  }
  return found;
}

inline std::vector<StickIndex> FreeSticks(const StickBoard& sticks) {
  return SticksIn(sticks, StickState::Free);
}

// A fresh board with the given free sticks drawn black.
inline StickBoard FreshWithBlack(std::initializer_list<int> black) {
  StickBoard sticks = FreshBoard();
  for (int i : black) {
    if (sticks.GetStickState(i) != StickState::Free) throw std::logic_error("not a free stick");
    sticks.slot(i).colour = kBlack;
  }
  return sticks;
}

// A board on which every stick is black except the given free ones.
inline StickBoard OnlyFree(std::initializer_list<int> free) {
  StickBoard sticks = FreshBoard();
  const std::set<int> keep(free);
  for (int i = 0; i < kSlotCount; ++i) {
    if (sticks.GetStickState(i) == StickState::Free && keep.count(i) == 0) {
      sticks.slot(i).colour = kBlack;
    }
  }
  return sticks;
}

inline bool SameSticks(const StickBoard& a, const StickBoard& b) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (!(a.slot(i) == b.slot(i))) return false;
  }
  return true;
}

// The red stick, or -1 when there is none; more than one is a fault.
inline int RedStick(const StickBoard& sticks) {
  const std::vector<StickIndex> red = SticksIn(sticks, StickState::LastMove);
  if (red.size() > 1) throw std::logic_error("two red sticks");
  return red.empty() ? -1 : red.front();
}

}  // namespace quelt::testing
