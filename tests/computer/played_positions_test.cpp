// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The positions of the comparison with the reference (property_test.cpp) reach every kind of
// board the computer must handle, often enough to hold the product to the reference there:
// games against the computer, cells for the capture pass, late and full boards, smallest counts
// above 0 with few ties, and the chains and loops the give-away count follows. Cheap: product
// only, on the first 1,000 positions.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <vector>

#include "computer/stick_choice.h"
#include "computer_test_util.h"
#include "reference_computer.h"

namespace quelt {
namespace {

using testing::ClosingSticks;

// The chains and loops of a board the stick choice sees: groups of cells with two free sides
// joined by free sticks.
struct Chains {
  bool loop = false;               // a group with no cell outside it at its ends
  bool longChain = false;          // a group of 6 cells or more
  bool bothEndsInOneCell = false;  // whose two ends lie in one cell with three free sides
};

Chains FindChains(const StickBoard& sticks) {
  const reference::StickCodes codes = reference::ReadStickCodes(sticks);
  // The number of free sides of the cell, row * 10 + column; -1 for a cell off the board.
  const auto freeSides = [&](int cell) {
    const CellSideIndexes s = CellSides(cell / 10, cell % 10);
    int free = 0;
    for (int side : {s.top, s.bottom, s.left, s.right}) {
      const std::int16_t code = codes.at(static_cast<std::size_t>(side));
      if (code != reference::kCodeFree && code != reference::kCodeDrawn) return -1;
      free += code == reference::kCodeFree ? 1 : 0;
    }
    return free;
  };
  Chains found;
  std::set<int> seen;
  for (int start = 0; start < 100; ++start) {
    if (freeSides(start) != 2 || seen.count(start) != 0) continue;
    std::vector<int> work = {start};
    std::vector<int> ends;  // the cells beside the group's free sticks outside it
    int cells = 0;
    seen.insert(start);
    while (!work.empty()) {
      const int cell = work.back();
      work.pop_back();
      ++cells;
      const CellSideIndexes s = CellSides(cell / 10, cell % 10);
      for (int side : {s.top, s.bottom, s.left, s.right}) {
        if (codes.at(static_cast<std::size_t>(side)) != reference::kCodeFree) continue;
        for (const NeighbourCell& beside : CellsBeside(side)) {
          const int next = 10 * beside.cell.row + beside.cell.column;
          if (next == cell) continue;
          if (freeSides(next) != 2) {
            ends.push_back(next);
          } else if (seen.insert(next).second) {
            work.push_back(next);
          }
        }
      }
    }
    found.loop = found.loop || ends.empty();
    found.longChain = found.longChain || cells >= 6;
    found.bothEndsInOneCell =
        found.bothEndsInOneCell ||
        (ends.size() == 2 && ends.at(0) == ends.at(1) && freeSides(ends.at(0)) == 3);
  }
  return found;
}

TEST(PlayedPositions, CoverTheBoardsTheComputerMustHandle) {
  int fromGames = 0, capturing = 0, late = 0, noFreeStick = 0, smallestAboveZero = 0, ties3 = 0;
  int chains = 0, withLoop = 0, withLongChain = 0, withBothEndsInOneCell = 0;
  constexpr int kSample = 1000;
  for (int i = 0; i < kSample; ++i) {
    const reference::PlayedPosition p =
        reference::MakePlayedPosition(static_cast<std::uint32_t>(i));
    fromGames += p.fromComputerGame ? 1 : 0;
    capturing += ClosingSticks(p.beforeCapture).empty() ? 0 : 1;
    late += p.sticksDrawn >= 100 ? 1 : 0;
    const GiveAwayTable table = ComputeGiveAway(p.afterCapture);
    const reference::Pick pick = reference::PickFromGiveAway(table, 0.0f);
    noFreeStick += pick.smallest == 255 ? 1 : 0;
    smallestAboveZero += pick.smallest > 0 && pick.smallest < 255 ? 1 : 0;
    ties3 += pick.smallest > 0 && pick.n <= 3 ? 1 : 0;
    chains += pick.smallest >= 3 && pick.smallest < 255 ? 1 : 0;
    const Chains found = FindChains(p.afterCapture);
    withLoop += found.loop ? 1 : 0;
    withLongChain += found.longChain ? 1 : 0;
    withBothEndsInOneCell += found.bothEndsInOneCell ? 1 : 0;
  }
  EXPECT_EQ(fromGames, kSample / 2);
  EXPECT_GE(capturing, 100);
  EXPECT_GE(late, 100);
  EXPECT_GE(noFreeStick, 10);
  EXPECT_GE(smallestAboveZero, 100);
  EXPECT_GE(ties3, 10);
  EXPECT_GE(chains, 50);
  EXPECT_GE(withLoop, 100);
  EXPECT_GE(withLongChain, 100);
  EXPECT_GE(withBothEndsInOneCell, 100);
  std::printf(
      "of %d positions: %d from games against the computer, %d with cells for the capture pass, "
      "%d with 100 sticks or more drawn, %d with no free stick, %d with smallest count above 0 "
      "(%d with n <= 3, %d of 3 or more); %d with a loop, %d with a chain of 6 cells or more, %d "
      "with a chain whose ends lie in one cell with three free sides\n",
      kSample, fromGames, capturing, late, noFreeStick, smallestAboveZero, ties3, chains, withLoop,
      withLongChain, withBothEndsInOneCell);
}

}  // namespace
}  // namespace quelt
