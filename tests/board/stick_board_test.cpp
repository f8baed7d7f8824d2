// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "board/stick_board.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "board_fixtures.h"

namespace quelt {
namespace {

using testing::FreshBoard;

bool CellOnBoard(const StickBoard& board, int row, int column) {
  const CellSideIndexes s = CellSides(row, column);
  for (int side : {s.top, s.bottom, s.left, s.right}) {
    if (!board.slot(side).visible) return false;
  }
  return true;
}

TEST(StickBoard, FreshBoardHasTheOctagonsSticksAndCells) {
  const StickBoard board = FreshBoard();
  int visible = 0, black = 0, greenH = 0, greenV = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    const Slot& s = board.slot(i);
    if (!s.visible) {
      EXPECT_TRUE(IsSpareSlot(i)) << i;
      continue;
    }
    ++visible;
    black += s.colour == kBlack;
    greenH += s.colour == kFreeHorizontal;
    greenV += s.colour == kFreeVertical;
    EXPECT_EQ(s.colour == kFreeHorizontal, IsHorizontal(i) && s.colour != kBlack) << i;
  }
  EXPECT_EQ(visible, 172);
  EXPECT_EQ(black, 40);
  EXPECT_EQ(greenH, 66);
  EXPECT_EQ(greenV, 66);

  const int expectedPerRow[10] = {4, 6, 8, 10, 10, 10, 10, 8, 6, 4};
  int cells = 0;
  for (int row = 0; row < 10; ++row) {
    int inRow = 0;
    for (int column = 0; column < 10; ++column) inRow += CellOnBoard(board, row, column);
    EXPECT_EQ(inRow, expectedPerRow[row]) << "row " << row;
    cells += inRow;
  }
  EXPECT_EQ(cells, kCellCount);
}

TEST(StickBoard, SpareSlotsAreExactlyTheFortyEightNeverOnTheBoard) {
  std::set<int> spare;
  for (auto [from, to] :
       {std::pair{0, 2}, {7, 11}, {18, 20}, {29, 29}, {80, 80}, {89, 91}, {98, 102}, {107, 109}}) {
    for (int k = from; k <= to; ++k) {
      spare.insert(k);
      spare.insert(k + 110);
    }
  }
  ASSERT_EQ(spare.size(), 48u);

  StickBoard design;
  const StickBoard board = FreshBoard();
  for (int i = 0; i < kSlotCount; ++i) {
    EXPECT_EQ(IsSpareSlot(i), spare.count(i) == 1) << i;
    if (spare.count(i)) {
      // Hidden, never black, and otherwise exactly as the window design left it.
      Slot expected = design.slot(i);
      expected.visible = false;
      expected.container = Container::Board;
      expected.persistentDrawing = true;
      EXPECT_EQ(board.slot(i), expected) << i;
      EXPECT_NE(board.slot(i).colour, kBlack) << i;
    }
  }
}

struct NamedSlot {
  int index;
  StickState state;
  ColourWord colour;
};

TEST(StickBoard, NamedSlotsOfTheFreshBoard) {
  const StickBoard board = FreshBoard();
  const NamedSlot cases[] = {
      {0, StickState::Hidden, kButtonFace},
      {1, StickState::Hidden, kButtonFace},
      {2, StickState::Hidden, kButtonFace},
      {3, StickState::Drawn, kBlack},
      {13, StickState::Free, kFreeHorizontal},
      {45, StickState::Free, kFreeHorizontal},
      {164, StickState::Free, kFreeVertical},
      // Light green in the window design, yet a black border stick on the board.
      {213, StickState::Drawn, kBlack},
  };
  for (const NamedSlot& c : cases) {
    EXPECT_EQ(board.GetStickState(c.index), c.state) << c.index;
    EXPECT_EQ(board.slot(c.index).colour, c.colour) << c.index;
  }
  EXPECT_EQ(StickBoard().slot(213).colour, kFreeHorizontal);
}

TEST(StickBoard, StickGeometry) {
  const StickBoard board = FreshBoard();
  struct Geometry {
    int index, left, top, width, height;
  };
  for (const Geometry& g : {Geometry{45, 169, 135, 36, 9}, Geometry{164, 169, 135, 9, 41},
                            Geometry{3, 101, -1, 36, 9}, Geometry{216, 339, 203, 9, 41}}) {
    const Slot& s = board.slot(g.index);
    EXPECT_EQ(s.left, g.left) << g.index;
    EXPECT_EQ(s.top, g.top) << g.index;
    EXPECT_EQ(s.width, g.width) << g.index;
    EXPECT_EQ(s.height, g.height) << g.index;
    EXPECT_EQ(s.border, Border::FixedSingle) << g.index;
    EXPECT_FALSE(s.hasPicture) << g.index;
  }
}

TEST(StickBoard, GetStickStateReadsVisibilityAndColourOnly) {
  StickBoard board = FreshBoard();
  Slot& s = board.slot(45);
  for (auto [colour, state] : {std::pair{kBlack, StickState::Drawn},
                               {kRed, StickState::LastMove},
                               {kFreeVertical, StickState::Free},
                               {0x123456u, StickState::Free}}) {
    s.colour = colour;
    EXPECT_EQ(board.GetStickState(45), state);
  }
  s.visible = false;
  s.colour = kBlack;
  EXPECT_EQ(board.GetStickState(45), StickState::Hidden);
}

TEST(StickBoard, CellsBesideEveryFreeStickAreBoardCellsWithVisibleSides) {
  const StickBoard board = FreshBoard();
  int freeSticks = 0;
  for (int k = 0; k < kSlotCount; ++k) {
    if (board.GetStickState(k) != StickState::Free) continue;
    ++freeSticks;
    for (const NeighbourCell& n : CellsBeside(static_cast<StickIndex>(k))) {
      EXPECT_TRUE(CellOnBoard(board, n.cell.row, n.cell.column)) << k;
      const CellSideIndexes s = CellSides(n.cell.row, n.cell.column);
      std::multiset<int> sides{s.top, s.bottom, s.left, s.right};
      std::multiset<int> named{k, n.otherSides[0], n.otherSides[1], n.otherSides[2]};
      EXPECT_EQ(sides, named) << k;
      for (StickIndex side : n.otherSides) EXPECT_TRUE(board.slot(side).visible) << k;
    }
  }
  EXPECT_EQ(freeSticks, 132);
}

TEST(StickBoard, CellsBesideExamples) {
  using Cells = std::array<NeighbourCell, 2>;
  EXPECT_EQ(CellsBeside(45), (Cells{{{{3, 5}, {35, 163, 173}}, {{4, 5}, {55, 164, 174}}}}));
  EXPECT_EQ(CellsBeside(164), (Cells{{{{4, 4}, {154, 44, 54}}, {{4, 5}, {174, 45, 55}}}}));
  // Border sticks have a cell off the board, whose sides leave the slot table.
  EXPECT_EQ(CellsBeside(3)[0].otherSides[0], -7);
  EXPECT_EQ(CellsBeside(213)[1].otherSides[0], 223);
}

TEST(StickBoard, TokenPositions) {
  EXPECT_EQ(TokenPosition({0, 3}), (Pixel{112, 10}));
  EXPECT_EQ(TokenPosition({4, 0}), (Pixel{10, 146}));
  EXPECT_EQ(TokenPosition({9, 6}), (Pixel{214, 316}));
}

TEST(StickBoard, IndexesOutsideTheTableAreRefused) {
  StickBoard board = FreshBoard();
  for (int index : {-7, -1, 220, 223, 32767}) {
    EXPECT_THROW(board.slot(index), std::out_of_range) << index;
    EXPECT_THROW(board.GetStickState(index), std::out_of_range) << index;
  }
  // A side named by a border stick's off-board cell stops at the table's edge.
  EXPECT_THROW(board.slot(CellsBeside(3)[0].otherSides[0]), std::out_of_range);
  EXPECT_THROW(CellsBeside(220), std::out_of_range);
}

}  // namespace
}  // namespace quelt
