// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "board/stick_board.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <utility>

#include "board_fixtures.h"

namespace quelt {
namespace {

using testing::FreshBoard;

// The stick table has 220 slots, horizontal sticks in 0 to 109 and vertical ones in 110 to 219,
// and these tests pin down its starting layout and the cell geometry derived from it. Tests that
// need a board build their own FreshBoard, so changes made in one never reach another. Totals and
// single slots fix the layout, CellsBeside is then held against CellSides, and last come refused
// indexes and a new layout over a played board.
TEST(StickBoard, FreshBoardHasTheOctagonsSticksAndCells) {
  const StickBoard board = FreshBoard();
  int onBoard = 0, drawn = 0, freeHorizontal = 0, freeVertical = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    const StickState state = board.GetStickState(i);
    EXPECT_EQ(state == StickState::Hidden, IsSpareSlot(i)) << i;
    EXPECT_NE(state, StickState::LastMove) << i;
    onBoard += state != StickState::Hidden ? 1 : 0;
    drawn += state == StickState::Drawn ? 1 : 0;
    // The conditional yields the counter itself, so one increment serves both orientations.
    if (state == StickState::Free) ++(IsHorizontal(i) ? freeHorizontal : freeVertical);
  }
  // The 172 sticks are 40 drawn plus 132 free; with the 48 spare slots they fill the table of 220.
  EXPECT_EQ(onBoard, 172);
  EXPECT_EQ(drawn, 40);
  EXPECT_EQ(freeHorizontal + freeVertical, 132);
  EXPECT_EQ(freeHorizontal, 66);
  EXPECT_EQ(freeVertical, 66);

  const std::array<int, kGridSize> expectedPerRow = {4, 6, 8, 10, 10, 10, 10, 8, 6, 4};
  int cells = 0;
  for (int row = 0; row < kGridSize; ++row) {
    int inRow = 0;
    for (int column = 0; column < kGridSize; ++column) {
      inRow += OnBoard(board, {row, column}) ? 1 : 0;
    }
    EXPECT_EQ(inRow, expectedPerRow.at(static_cast<std::size_t>(row))) << "row " << row;
    cells += inRow;
  }
  EXPECT_EQ(cells, kCellCount);
  // Cells off the grid are never on the board.
  for (Cell off : {Cell{-1, 4}, Cell{10, 4}, Cell{4, -1}, Cell{4, 10}}) {
    EXPECT_FALSE(OnBoard(board, off)) << off.row << ',' << off.column;
  }
}

TEST(StickBoard, NamedSticksOfTheFreshBoard) {
  const StickBoard board = FreshBoard();
  const std::pair<int, StickState> cases[] = {
      {0, StickState::Hidden}, {2, StickState::Hidden},  {3, StickState::Drawn},
      {13, StickState::Free},  {45, StickState::Free},   {140, StickState::Drawn},
      {164, StickState::Free}, {213, StickState::Drawn}, {219, StickState::Hidden},
  };
  for (auto [index, state] : cases) EXPECT_EQ(board.GetStickState(index), state) << index;
}

TEST(StickBoard, SpareSlotsAreExactlyTheFortyEightNeverOnTheBoard) {
  std::set<int> spare;
  for (auto [from, to] :
       {std::pair{0, 2}, {7, 11}, {18, 20}, {29, 29}, {80, 80}, {89, 91}, {98, 102}, {107, 109}}) {
    for (int k = from; k <= to; ++k) {
      spare.insert(k);
      // Adding 110 swaps row and column, turning a horizontal slot into its vertical twin; the
      // octagon is symmetric, so the same 24 offsets are spare in both halves.
      spare.insert(k + 110);
    }
  }
  // A set drops duplicates, so a size of 48 also proves that the ranges don't overlap.
  ASSERT_EQ(spare.size(), 48u);
  for (int i = 0; i < kSlotCount; ++i) EXPECT_EQ(IsSpareSlot(i), spare.count(i) == 1) << i;
}

TEST(StickBoard, CellsBesideEveryFreeStickAreBoardCellsWithThatStickAsASide) {
  const StickBoard board = FreshBoard();
  for (StickIndex k : testing::FreeSticks(board)) {
    for (const NeighbourCell& n : CellsBeside(k)) {
      EXPECT_TRUE(OnBoard(board, n.cell)) << k;
      const CellSideIndexes s = CellSides(n.cell.row, n.cell.column);
      // Multisets ignore order, which is needed because the order of otherSides depends on which
      // side of the cell k is.
      const std::multiset<int> sides{s.top, s.bottom, s.left, s.right};
      const std::multiset<int> named{k, n.otherSides[0], n.otherSides[1], n.otherSides[2]};
      EXPECT_EQ(sides, named) << k;
    }
  }
}

TEST(StickBoard, CellsBesideExamples) {
  using Cells = std::array<NeighbourCell, 2>;
  EXPECT_EQ(CellsBeside(45), (Cells{{{{3, 5}, {35, 163, 173}}, {{4, 5}, {55, 164, 174}}}}));
  EXPECT_EQ(CellsBeside(164), (Cells{{{{4, 4}, {154, 44, 54}}, {{4, 5}, {174, 45, 55}}}}));
  // Border sticks have a cell off the board, whose sides leave the slot table.
  EXPECT_EQ(CellsBeside(3)[0].otherSides[0], -7);
  // Stick 213 is the right side of (3,9), so its second cell is (3,10), whose right side would be
  // 120 + 100 + 3 = 223.
  EXPECT_EQ(CellsBeside(213)[1].otherSides[0], 223);
}

TEST(StickBoard, IndexesOutsideTheTableAreRefused) {
  StickBoard board = FreshBoard();
  // Besides the values next to the table's edges, -7 and 223 are the indexes that border sticks
  // really produce.
  for (int index : {-7, -1, 220, 223, 32767}) {
    EXPECT_THROW(board.GetStickState(index), std::out_of_range) << index;
    EXPECT_THROW(board.SetStickState(index, StickState::Drawn), std::out_of_range) << index;
    EXPECT_THROW(IsSpareSlot(index), std::out_of_range) << index;
    EXPECT_THROW(CellsBeside(index), std::out_of_range) << index;
  }
  // A refused SetStickState must leave the board unchanged.
  EXPECT_TRUE(board == FreshBoard());
  // A side named by a border stick's off-board cell stops at the table's edge.
  EXPECT_THROW(board.GetStickState(CellsBeside(3)[0].otherSides[0]), std::out_of_range);
}

// A new game lays the octagon out afresh over a played board.
TEST(StickBoard, LayingOutAPlayedBoardAgainGivesTheFreshBoard) {
  StickBoard board = FreshBoard();
  for (StickIndex k : testing::FreeSticks(board)) {
    board.SetStickState(k, k % 3 == 0 ? StickState::Free : StickState::Drawn);
  }
  // This has to follow the loop, which would otherwise set 45, a multiple of 3, back to Free.
  board.SetStickState(45, StickState::LastMove);
  board.SetStickState(0, StickState::Drawn);  // a spare slot, too
  board.PrepareSlots();
  EXPECT_EQ(testing::SticksIn(board, StickState::Hidden).size(), 220u);
  board.LayOutOctagon();
  EXPECT_TRUE(board == FreshBoard());
}

}  // namespace
}  // namespace quelt
