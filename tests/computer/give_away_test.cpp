// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The give-away table on boards built around chains and loops of cells with two drawn sides,
// where a count that follows chains is easiest to get wrong, each held entry for entry against
// the reference.
//
// Cell (r, c) has the sides 10 r + c (top), 10 r + c + 10 (bottom), 110 + 10 c + r (left) and
// 120 + 10 c + r (right).
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <stdexcept>

#include "computer/stick_choice.h"
#include "computer_test_util.h"
#include "reference_computer.h"

namespace quelt {
namespace {

using testing::FreshWithDrawn;
using testing::OnlyFree;

// Border sticks made free, such as 12 and 17 (line 1, j = 2 and 7): each lies between a cell of
// row 1 and a cell off the octagon, whose hidden sides are never drawn.
StickBoard WithFreeBorder(StickBoard sticks, std::initializer_list<int> border) {
  for (int s : border) {
    if (sticks.GetStickState(s) != StickState::Drawn) throw std::logic_error("not drawn");
    sticks.SetStickState(s, StickState::Free);
  }
  return sticks;
}

TEST(GiveAway, ChainsAndLoopsMatchTheReference) {
  struct Case {
    const char* name;
    StickBoard board;
    std::map<int, int> countOf;  // some sticks and their counts
  };
  const Case cases[] = {
      // (4,4), (4,5), (5,4), (5,5) with only the cross between them free: a loop of four.
      {"ring of four cells", OnlyFree({54, 55, 164, 165}), {{54, 4}, {55, 4}, {164, 4}, {165, 4}}},
      // The eight cells around (4,4), which is drawn all round, joined in a ring.
      {"ring of eight cells around a closed one",
       OnlyFree({153, 163, 45, 55, 165, 155, 53, 43}),
       {{153, 8}, {45, 8}, {155, 8}, {43, 8}}},
      // Row 4 from (4,1) to (4,8), tops and bottoms drawn, ends into (4,0) and (4,9), which keep
      // three free sides each. 40 is a stick of the corner cell (3,0) alone; 61 opens nothing.
      {"chain of eight between two open cells",
       FreshWithDrawn({41, 42, 43, 44, 45, 46, 47, 48, 51, 52, 53, 54, 55, 56, 57, 58}),
       {{124, 8}, {134, 8}, {164, 8}, {194, 8}, {204, 8}, {40, 1}, {61, 0}}},
      // The same row and back along row 5: a snake of sixteen cells turning down at (4,8).
      {"snake of sixteen cells",
       FreshWithDrawn({41, 42, 43, 44, 45, 46, 47, 48, 51, 52, 53,  54, 55,
                       56, 57, 61, 62, 63, 64, 65, 66, 67, 68, 204, 205}),
       {{124, 16}, {164, 16}, {58, 16}, {195, 16}, {165, 16}, {125, 16}}},
      // Row 1 from (1,2) to (1,7), everything else drawn, ending at both ends in border sticks
      // made free, beyond which lie cells off the octagon that can never be claimed.
      {"chain whose both ends lie off the board",
       WithFreeBorder(OnlyFree({141, 151, 161, 171, 181}), {12, 17}),
       {{12, 6}, {141, 6}, {161, 6}, {17, 6}}},
      // The chain of eight, with (4,0) closable already (124 is its last side), and so (3,0)
      // (123). Every stick gives away those two and the chain that (4,0) opens, ten cells; 124
      // and 123 only nine, since each closes its cell itself.
      {"chain ending in a cell closable already",
       FreshWithDrawn({40, 50, 41, 42, 43, 44, 45, 46, 47, 48, 51, 52, 53, 54, 55, 56, 57, 58}),
       {{124, 9}, {123, 9}, {134, 10}, {204, 10}, {61, 10}}},
      // (3,4), (3,5), (4,5) bend round (4,4), so both ends lie in it; (4,4) keeps a third free
      // side, 54, which ends the chain (5,4), (5,3). Drawing the bend claims it, (4,4) and that
      // chain; drawing a stick of the second chain, 54 included, claims that chain alone.
      {"chain with both ends in one cell, another chain beyond it",
       FreshWithDrawn({34, 153, 35, 173, 55, 174, 154, 64, 165, 53, 63}),
       {{44, 6}, {163, 6}, {45, 6}, {164, 6}, {54, 2}, {155, 2}, {145, 2}}},
      // The bend alone: the third side of (4,4) leads into a cell with three free sides.
      {"chain with both ends in one cell, nothing beyond",
       FreshWithDrawn({34, 153, 35, 173, 55, 174, 154}),
       {{44, 4}, {163, 4}, {45, 4}, {164, 4}, {54, 0}}},
      // The bend with the fourth side of (4,4) free as well: its ends take it to two free sides.
      {"chain with both ends in a cell with four free sides",
       FreshWithDrawn({34, 153, 35, 173, 55, 174}),
       {{44, 3}, {163, 3}, {45, 3}, {164, 3}}},
      // The capture pass's boards: chains that are closable already, one of them with a stick
      // that closes two cells.
      {"chain closable over several scans", FreshWithDrawn({14, 15, 16}), {}},
      {"stick closing two cells", FreshWithDrawn({13, 14, 15, 16}), {}},
  };
  for (const Case& c : cases) {
    const GiveAwayTable table = ComputeGiveAway(c.board);
    const GiveAwayTable expected = reference::GiveAway(c.board);
    for (int s = 0; s < kSlotCount; ++s) {
      EXPECT_EQ(table.at(static_cast<std::size_t>(s)), expected.at(static_cast<std::size_t>(s)))
          << c.name << ", stick " << s;
    }
    for (auto [stick, count] : c.countOf) {
      EXPECT_EQ(table.at(static_cast<std::size_t>(stick)), count) << c.name << ", stick " << stick;
    }
  }
}

// Stick 3 lies on grid line 0: one of its cells is off the grid, and its sides are no stick slots.
TEST(GiveAway, AFreeStickOnTheGridsOuterLineIsAFault) {
  const StickBoard board = WithFreeBorder(testing::FreshBoard(), {3});
  EXPECT_THROW(ComputeGiveAway(board), std::out_of_range);
}

}  // namespace
}  // namespace quelt
