// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The computer's turn (its capture pass) and its stick choice, on the boards worked out by hand.
#include "computer/stick_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "computer_test_util.h"
#include "game/game.h"
#include "game_state.h"
#include "reference_computer.h"

namespace quelt {
namespace {

using testing::CellsClaimedBy;
using testing::FreeSticks;
using testing::FreshWithDrawn;
using testing::kJustBelowOne;
using testing::LastMoveStick;
using testing::OnlyFree;
using testing::ReferenceTurn;
using testing::RowByRow;
using testing::SameTurn;
using testing::YellowToMove;

// The free sticks of a late position (played positions, seed 664; every other stick drawn) on
// which the smallest count is 2, shared by 44, 53 and 154.
constexpr std::initializer_list<int> kThreeWayFree = {33,  34,  44,  53,  63, 64,
                                                      152, 153, 154, 155, 156};

// Yellow first against the computer on a fresh board: Continue lets the computer move at once.
TEST(ComputerTurn, FreshBoardYellowFirst) {
  struct Case {
    float r;
    int chosen;
  };
  // 0.13f is 2181038 / 2^24: 100 r is 12.99999952 exactly, so k = 13 and stick 41 (the 13th of
  // the 100 zero counts); a single-precision product rounds to 13.0 and would give stick 42.
  const Case cases[] = {{0.0f, 14}, {0.5f, 124}, {kJustBelowOne, 205}, {0.13f, 41}};
  for (const Case& c : cases) {
    SCOPED_TRACE("r " + std::to_string(c.r));
    testing::CountingObserver observer;
    testing::ScriptedRandom random;
    Game game(random, &observer);
    game.NewGame();
    game.ChooseOption(FirstPlayer::Yellow);
    random.script = {c.r};
    game.StartPlay();

    // Nothing to claim; one stick drawn, shown as the last move; Blue to move.
    EXPECT_TRUE(CellsClaimedBy(game, Player::Yellow).empty());
    EXPECT_EQ(game.Score(Player::Yellow), 0);
    EXPECT_EQ(game.PlayerToMove(), Player::Blue);
    EXPECT_EQ(random.draws, 1);
    EXPECT_EQ(LastMoveStick(game.sticks()), c.chosen);
    EXPECT_EQ(FreeSticks(game.sticks()).size(), 131u);

    // The reference's capture pass makes one empty scan, and its turn ends alike.
    ReferenceTurn turn(testing::FreshBoard(), {c.r});
    turn.Run();
    EXPECT_EQ(turn.record.scans, 1);
    EXPECT_TRUE(SameTurn(testing::PositionOf(game), turn));
  }
}

// The capture pass on the hand-worked boards, with the computer to move.
TEST(ComputerTurn, CapturePassCases) {
  struct Case {
    const char* name;
    StickBoard board;
    std::vector<int> drawn;   // the sticks the pass draws
    std::vector<Cell> cells;  // the cells claimed, in the order the reference's scans claim them
    int scans;                // of the reference's pass, the last one empty
    bool lastMove;            // whether the stick choice then draws a stick
  };
  const Case cases[] = {
      {"fresh board", FreshWithDrawn({}), {}, {}, 1, true},
      // Each step of the chain goes to a lower index, so each needs one more scan.
      {"chain over several scans",
       FreshWithDrawn({14, 15, 16}),
       {170, 160, 150, 13},
       {{0, 6}, {0, 5}, {0, 4}, {0, 3}},
       5,
       true},
      {"one stick closing two cells",
       FreshWithDrawn({13, 14, 15, 16}),
       {150, 160, 170},
       {{0, 3}, {0, 4}, {0, 5}, {0, 6}},
       2,
       true},
      {"the pass claims the last cells",
       OnlyFree({13, 45}),
       {13, 45},
       {{0, 3}, {1, 3}, {3, 5}, {4, 5}},
       2,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YellowToMove turn(c.board, {0.5f});
    turn.Run();
    const Position& after = turn.position;

    EXPECT_EQ(CellsClaimedBy(after, Player::Yellow), RowByRow(c.cells));
    EXPECT_TRUE(CellsClaimedBy(after, Player::Blue).empty());
    EXPECT_EQ(after.score, (std::array<int, 2>{0, static_cast<int>(c.cells.size())}));
    for (int s : c.drawn) EXPECT_EQ(after.sticks.GetStickState(s), StickState::Drawn) << s;
    EXPECT_EQ(LastMoveStick(after.sticks) >= 0, c.lastMove);
    // Besides the pass's sticks, at most the chosen one.
    EXPECT_EQ(FreeSticks(c.board).size() - FreeSticks(after.sticks).size(),
              c.drawn.size() + (c.lastMove ? 1 : 0));
    EXPECT_EQ(turn.random.draws, 1);
    EXPECT_EQ(after.player, Player::Blue);

    // The reference claims the same cells, in the order stated, in the number of scans stated.
    ReferenceTurn reference(c.board, {0.5f});
    reference.Run();
    EXPECT_EQ(reference.record.scans, c.scans);
    EXPECT_EQ(reference.position.claimed, c.cells);
    EXPECT_TRUE(SameTurn(after, reference));
  }
}

TEST(ComputerTurn, NoFreeStickStillDrawsANumberAndPassesTheTurn) {
  YellowToMove turn(OnlyFree({}), {kJustBelowOne});
  turn.Run();
  const Position& after = turn.position;
  EXPECT_EQ(turn.random.draws, 1);
  EXPECT_TRUE(after.sticks == OnlyFree({}));
  EXPECT_TRUE(CellsClaimedBy(after, Player::Yellow).empty());
  EXPECT_EQ(after.score.at(1), 0);
  EXPECT_EQ(after.player, Player::Blue);
}

// The stick choice's tables: the give-away entries, the smallest, n, and the pick for several r.
TEST(ChooseComputerStick, GiveAwayCases) {
  struct Pick {
    float r;
    int chosen;  // -1: nothing drawn
  };
  struct Case {
    const char* name;
    StickBoard board;
    std::map<int, int> sticksPerCount;  // count -> how many candidates have it
    std::map<int, int> countOf;         // some sticks and their counts
    int smallest;
    int n;
    std::vector<Pick> picks;
  };
  const Case cases[] = {
      {"fresh board",
       FreshWithDrawn({}),
       {{0, 100}, {1, 32}, {255, 88}},
       {{14, 0}, {124, 0}, {205, 0}, {13, 1}, {150, 1}, {0, 255}, {3, 255}},
       0,
       100,
       {{0.0f, 14}, {0.5f, 124}, {kJustBelowOne, 205}, {0.13f, 41}}},
      {"long chain",
       FreshWithDrawn({14, 15}),
       {{0, 97}, {1, 28}, {4, 5}, {255, 90}},
       {{13, 4}, {16, 4}, {150, 4}, {160, 4}, {170, 4}},
       0,
       97,
       {{0.5f, 124}, {0.0f, 23}}},
      // Found by search among played positions (seed 664): 44, 53 and 154 each give away 2.
      {"smallest count above 0 shared by three",
       OnlyFree(kThreeWayFree),
       {{2, 3}, {6, 8}, {255, 209}},
       {{44, 2}, {53, 2}, {154, 2}, {33, 6}},
       2,
       3,
       {{0.0f, 44},
        {std::nextafter(1.0f / 3.0f, 0.0f), 44},
        {1.0f / 3.0f, 53},  // 0.33333334f: 3r is just above 1
        {0.5f, 53},
        {std::nextafter(2.0f / 3.0f, 0.0f), 53},
        {2.0f / 3.0f, 154},  // 0.66666669f: 3r is just above 2
        {kJustBelowOne, 154}}},
      {"no free stick",
       OnlyFree({}),
       {{255, 220}},
       {},
       255,
       220,
       {{0.0f, -1}, {0.5f, -1}, {kJustBelowOne, -1}}},
  };
  for (const Case& c : cases) {
    const GiveAwayTable table = ComputeGiveAway(c.board);
    EXPECT_EQ(table, reference::GiveAway(c.board)) << c.name;
    std::map<int, int> perCount;
    for (std::int16_t entry : table) ++perCount[entry];
    EXPECT_EQ(perCount, c.sticksPerCount) << c.name;
    for (auto [stick, count] : c.countOf) {
      EXPECT_EQ(table.at(static_cast<std::size_t>(stick)), count) << c.name << " stick " << stick;
    }
    for (const Pick& p : c.picks) {
      EXPECT_EQ(PickFromGiveAway(table, p.r), p.chosen) << c.name << " r=" << p.r;
      const reference::Pick ref = reference::PickFromGiveAway(table, p.r);
      EXPECT_EQ(ref.smallest, c.smallest) << c.name;
      EXPECT_EQ(ref.n, c.n) << c.name;
      EXPECT_EQ(ref.k, static_cast<int>(std::floor(static_cast<double>(p.r) * c.n)) + 1);
      EXPECT_EQ(ref.drawsStick ? ref.chosen : -1, p.chosen) << c.name << " r=" << p.r;
    }
  }
}

// The 32 sticks that give away one cell on the fresh board are the free sides of the 16 cells
// that start with two drawn sides.
TEST(ChooseComputerStick, FreshBoardCountOneSticksAreTheFreeSidesOfTwoSidedCells) {
  const StickBoard board = FreshWithDrawn({});
  std::set<int> expected;
  int twoSided = 0;
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 10; ++column) {
      const CellSideIndexes s = CellSides(row, column);
      const int sides[] = {s.top, s.bottom, s.left, s.right};
      int drawn = 0;
      for (int side : sides) drawn += board.GetStickState(side) == StickState::Drawn ? 1 : 0;
      if (!OnBoard(board, {row, column}) || drawn != 2) continue;
      ++twoSided;
      for (int side : sides) {
        if (board.GetStickState(side) == StickState::Free) expected.insert(side);
      }
    }
  }
  EXPECT_EQ(twoSided, 16);
  const GiveAwayTable table = ComputeGiveAway(board);
  std::set<int> countOne;
  for (int i = 0; i < kSlotCount; ++i) {
    if (table.at(static_cast<std::size_t>(i)) == 1) countOne.insert(i);
  }
  EXPECT_EQ(countOne.size(), 32u);
  EXPECT_EQ(countOne, expected);
}

// The reference does all the work, with no shortcut: on the fresh board it reads the 220 slots
// 133 times, once for the candidates and once for each of the 132 (two reads a slot), and makes
// 164 scans, one for each of the 100 candidates that give nothing away and two for each of the
// 32 that give away one cell.
TEST(ChooseComputerStick, TheReferenceDoesTheWholeWork) {
  reference::Stats stats;
  reference::GiveAway(FreshWithDrawn({}), &stats);
  EXPECT_EQ(stats.propertyReads, 58520);
  EXPECT_EQ(stats.scans, 164);
}

// ChooseComputerStick alone: the stick it picks from the board it is given, which it only reads.
TEST(ChooseComputerStick, PicksFromTheBoardItIsGiven) {
  struct Case {
    const char* name;
    StickBoard board;
    float r;
    int chosen;
  };
  const Case cases[] = {{"fresh", FreshWithDrawn({}), 0.5f, 124},
                        {"three-way", OnlyFree(kThreeWayFree), kJustBelowOne, 154},
                        {"no free stick", OnlyFree({}), kJustBelowOne, -1}};
  for (const Case& c : cases) {
    const StickIndex chosen = ChooseComputerStick(c.board, c.r);
    EXPECT_EQ(chosen, c.chosen) << c.name;
    if (chosen >= 0) {
      EXPECT_EQ(c.board.GetStickState(chosen), StickState::Free) << c.name;
    }
  }
}

// k = floor(r n) + 1 with the product taken exactly, checked for every n at every r where
// floor(r n) steps, and just below: the numbers a 24-bit generator can return around each step.
TEST(ChooseComputerStick, RankIsExactForEveryCountAtEveryStep) {
  for (int n = 1; n <= kSlotCount; ++n) {
    GiveAwayTable table;
    table.fill(255);
    // n entries of 3 spread over the table, so the walk has gaps to cross.
    for (int j = 0; j < n; ++j) table.at(static_cast<std::size_t>(j * kSlotCount / n)) = 3;
    std::vector<float> rs = {0.0f, kJustBelowOne, std::nextafter(0.0f, 1.0f)};
    for (int q = 1; q < n; ++q) {
      // The smallest m with m n >= q 2^24, and its neighbour below.
      const long long m = (static_cast<long long>(q) * 16777216 + n - 1) / n;
      rs.push_back(static_cast<float>(m) / 16777216.0f);
      rs.push_back(static_cast<float>(m - 1) / 16777216.0f);
    }
    for (float r : rs) {
      const reference::Pick ref = reference::PickFromGiveAway(table, r);
      ASSERT_EQ(PickFromGiveAway(table, r), ref.chosen) << "n=" << n << " r=" << r;
      ASSERT_GE(ref.k, 1);
      ASSERT_LE(ref.k, n);
    }
  }
  // With every entry 255 (n = 220) the largest r still stops on an entry, and draws nothing.
  GiveAwayTable full;
  full.fill(255);
  EXPECT_EQ(PickFromGiveAway(full, kJustBelowOne), -1);
  EXPECT_EQ(reference::PickFromGiveAway(full, kJustBelowOne).k, 220);
  EXPECT_EQ(reference::PickFromGiveAway(full, kJustBelowOne).chosen, 219);
}

TEST(ChooseComputerStick, ReferenceFloorOfProductIsExact) {
  EXPECT_EQ(reference::FloorOfProduct(0.13f, 100), 12);
  EXPECT_EQ(reference::FloorOfProduct(kJustBelowOne, 220), 219);
  EXPECT_EQ(reference::FloorOfProduct(kJustBelowOne, 100), 99);
  EXPECT_EQ(reference::FloorOfProduct(0.5f, 100), 50);
  EXPECT_EQ(reference::FloorOfProduct(0.0f, 220), 0);
  EXPECT_EQ(reference::FloorOfProduct(std::nextafter(0.0f, 1.0f), 220), 0);
  EXPECT_EQ(reference::FloorOfProduct(1.0f / 3.0f, 3), 1);
  EXPECT_EQ(reference::FloorOfProduct(std::nextafter(1.0f / 3.0f, 0.0f), 3), 0);
}

TEST(ChooseComputerStick, ANumberOutsideTheUnitIntervalIsAFault) {
  GiveAwayTable table;
  table.fill(0);
  EXPECT_THROW(PickFromGiveAway(table, 1.0f), std::domain_error);
  EXPECT_THROW(PickFromGiveAway(table, -0.25f), std::domain_error);
  EXPECT_THROW(PickFromGiveAway(table, std::nanf("")), std::domain_error);
}

// The reference works out the cells beside a stick from the closed form of the stick numbering; it
// agrees with the board's CellsBeside on every free stick, and gives the cells beside sticks 45
// and 164 as worked out by hand.
TEST(CellsBeside, ClosedFormOfTheCellsBesideAStick) {
  for (StickIndex s : FreeSticks(testing::FreshBoard())) {
    EXPECT_EQ(reference::CellsBesideByFormula(s), CellsBeside(s)) << s;
  }
  const std::array<NeighbourCell, 2> at45 = reference::CellsBesideByFormula(45);
  EXPECT_EQ(at45.at(0), (NeighbourCell{{3, 5}, {35, 163, 173}}));
  EXPECT_EQ(at45.at(1), (NeighbourCell{{4, 5}, {55, 164, 174}}));
  const std::array<NeighbourCell, 2> at164 = reference::CellsBesideByFormula(164);
  EXPECT_EQ(at164.at(0), (NeighbourCell{{4, 4}, {154, 44, 54}}));
  EXPECT_EQ(at164.at(1), (NeighbourCell{{4, 5}, {174, 45, 55}}));
}

TEST(ClosingCount, NeedsThreeDrawnSides) {
  StickBoard sticks = FreshWithDrawn({14, 150});
  EXPECT_EQ(ClosingCount(sticks, 160), 1);       // (0,4): 4, 14, 150 drawn
  sticks.SetStickState(14, StickState::Hidden);  // a hidden side never counts as drawn
  EXPECT_EQ(ClosingCount(sticks, 160), 0);
  sticks.SetStickState(14, StickState::LastMove);  // nor does the last move
  EXPECT_EQ(ClosingCount(sticks, 160), 0);
  EXPECT_EQ(ClosingCount(FreshWithDrawn({13, 14, 15, 16}), 150), 1);
  EXPECT_EQ(ClosingCount(FreshWithDrawn({13, 14, 15, 16}), 45), 0);
  EXPECT_EQ(ClosingCount(OnlyFree({13, 45}), 13), 2);
  EXPECT_EQ(reference::ClosingCount(reference::ReadStickCodes(OnlyFree({13, 45})), 13), 2);
}

}  // namespace
}  // namespace quelt
