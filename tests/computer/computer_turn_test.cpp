// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The computer's turn (its capture pass) and its stick choice, on the boards worked out by hand.
#include "computer/stick_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "computer_test_util.h"
#include "game/game.h"
#include "recording_window.h"
#include "reference_computer.h"

namespace quelt {
namespace {

using testing::FreeSticks;
using testing::FreshWithBlack;
using testing::kJustBelowOne;
using testing::LiteralTurn;
using testing::ObservingWindow;
using testing::OnlyFree;
using testing::RecordingWindow;
using testing::RedStick;
using testing::SameSticks;
using testing::ScriptedRandom;
using testing::YellowToMove;

// The free sticks of a late position (played positions, seed 664; every other stick black) on
// which the smallest count is 2, shared by 44, 53 and 154.
constexpr std::initializer_list<int> kThreeWayFree = {33,  34,  44,  53,  63, 64,
                                                      152, 153, 154, 155, 156};

std::string Cells(const std::vector<testing::PaintedToken>& tokens) {
  std::ostringstream text;
  for (const testing::PaintedToken& t : tokens) {
    text << '(' << (t.topLeft.y - 10) / 34 << ',' << (t.topLeft.x - 10) / 34 << ')';
  }
  return text.str();
}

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
    RecordingWindow window;
    ScriptedRandom random;
    Game game(window, random);
    game.NewGame();
    window.firstPlayer = kYellowPlayer;
    random.script = {c.r};
    window.calls.clear();
    game.StartPlay();

    std::vector<std::string> expected = {"ContinueVisible 0", "HelpMenu 0", "OptionsMenu 0",
                                         "IndicatorPicture 1", "IndicatorVisible 1"};
    // One scan over the 132 free sticks, bodi(1) written after each, nothing claimed.
    expected.insert(expected.end(), 132, "ScoreText 1 0");
    expected.insert(expected.end(), {"IndicatorPicture 0", "SticksChanged", "BoardEnabled 1"});
    EXPECT_EQ(window.calls, expected) << c.r;
    EXPECT_TRUE(window.tokens.empty());
    EXPECT_EQ(window.scoreText[kYellow], "0");
    EXPECT_EQ(game.Score(kYellow), 0);
    EXPECT_EQ(game.Player(), kBlue);
    EXPECT_EQ(window.indicatorPlayer, kBlue);
    EXPECT_EQ(random.draws, 1);
    EXPECT_EQ(RedStick(game.sticks()), c.chosen) << c.r;
    EXPECT_EQ(FreeSticks(game.sticks()).size(), 131u);
  }
}

// The capture pass on the hand-worked boards, with the computer to move (Player = 1).
TEST(ComputerTurn, CapturePassCases) {
  struct Case {
    const char* name;
    StickBoard board;
    std::vector<int> drawOrder;  // the sticks the pass draws, in order
    std::string cells;           // the cells claimed, in the order their tokens are painted
    std::vector<std::vector<int>> blackAtEachToken;  // of drawOrder, when each token is painted
    int scoreTexts;  // bodi(1) is written after every examined free stick
    int scans;       // of the literal pass, the last one empty
    int gain;
    bool redStick;  // whether the stick choice then draws a stick
  };
  const Case cases[] = {
      {"fresh board", FreshWithBlack({}), {}, "", {}, 132, 1, 0, true},
      // Each step of the chain goes to a lower index, so each needs one more scan.
      {"chain over several scans",
       FreshWithBlack({14, 15, 16}),
       {170, 160, 150, 13},
       "(0,6)(0,5)(0,4)(0,3)",
       {{}, {170}, {170, 160}, {170, 160, 150}},
       129 + 128 + 127 + 126 + 125,
       5,
       4,
       true},
      {"one stick closing two cells",
       FreshWithBlack({13, 14, 15, 16}),
       {150, 160, 170},
       "(0,3)(0,4)(0,5)(0,6)",
       {{}, {150}, {150, 160}, {150, 160}},
       128 + 125,
       2,
       4,
       true},
      {"the pass claims the last cells",
       OnlyFree({13, 45}),
       {13, 45},
       "(0,3)(1,3)(3,5)(4,5)",
       {{}, {}, {13}, {13}},
       2,
       2,
       4,
       false},
  };
  for (const Case& c : cases) {
    YellowToMove<ObservingWindow> turn(c.board, {0.5f});
    auto& [window, random, game] = turn;
    window.sticks = &game.sticks();
    window.watched = c.drawOrder;
    game.ComputerTurn();

    EXPECT_EQ(Cells(window.tokens), c.cells) << c.name;
    for (const testing::PaintedToken& t : window.tokens) EXPECT_EQ(t.player, kYellow) << c.name;
    EXPECT_EQ(window.blackAtEachToken, c.blackAtEachToken) << c.name;
    int scoreTexts = 0;
    int lastScore = 0;
    for (const std::string& call : window.calls) {
      if (call.rfind("ScoreText ", 0) != 0) continue;
      ++scoreTexts;
      ASSERT_EQ(call.rfind("ScoreText 1 ", 0), 0u) << c.name;
      const int shown = std::stoi(call.substr(12));
      EXPECT_GE(shown, lastScore) << c.name;
      lastScore = shown;
    }
    EXPECT_EQ(scoreTexts, c.scoreTexts) << c.name;
    EXPECT_EQ(game.Score(kYellow), c.gain) << c.name;
    EXPECT_EQ(window.scoreText[kYellow], std::to_string(c.gain)) << c.name;
    EXPECT_EQ(game.Score(kBlue), 0) << c.name;
    for (int s : c.drawOrder) EXPECT_EQ(game.sticks().slot(s).colour, kBlack) << c.name << s;
    EXPECT_EQ(RedStick(game.sticks()) >= 0, c.redStick) << c.name;
    EXPECT_EQ(random.draws, 1) << c.name;
    EXPECT_EQ(game.Player(), kBlue) << c.name;
    EXPECT_EQ(window.indicatorPlayer, kBlue) << c.name;
    ASSERT_GE(window.calls.size(), 2u);
    EXPECT_EQ(window.calls[window.calls.size() - 2], "IndicatorPicture 0") << c.name;

    // The literal reference does the same, call for call, in the number of scans stated.
    LiteralTurn literal(c.board, {0.5f});
    literal.Run();
    EXPECT_EQ(literal.record.scans, c.scans) << c.name;
    EXPECT_EQ(window.calls, literal.window.calls) << c.name;
    EXPECT_TRUE(SameSticks(game.sticks(), literal.position.sticks)) << c.name;
  }
}

TEST(ComputerTurn, NoFreeStickStillDrawsANumberAndPassesTheTurn) {
  YellowToMove turn(OnlyFree({}), {kJustBelowOne});
  auto& [window, random, game] = turn;
  const StickBoard before = game.sticks();
  game.ComputerTurn();
  EXPECT_EQ(random.draws, 1);
  EXPECT_TRUE(SameSticks(game.sticks(), before));
  EXPECT_EQ(game.Player(), kBlue);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"IndicatorPicture 0", "SticksChanged"}));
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
       FreshWithBlack({}),
       {{0, 100}, {1, 32}, {255, 88}},
       {{14, 0}, {124, 0}, {205, 0}, {13, 1}, {150, 1}, {0, 255}, {3, 255}},
       0,
       100,
       {{0.0f, 14}, {0.5f, 124}, {kJustBelowOne, 205}, {0.13f, 41}}},
      {"long chain",
       FreshWithBlack({14, 15}),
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
// that start with two black sides.
TEST(ChooseComputerStick, FreshBoardCountOneSticksAreTheFreeSidesOfTwoSidedCells) {
  const StickBoard board = FreshWithBlack({});
  std::set<int> expected;
  int twoSided = 0;
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 10; ++column) {
      const CellSideIndexes s = CellSides(row, column);
      const int sides[] = {s.top, s.bottom, s.left, s.right};
      int black = 0;
      bool onBoard = true;
      for (int side : sides) {
        onBoard = onBoard && board.slot(side).visible;
        black += board.slot(side).colour == kBlack ? 1 : 0;
      }
      if (!onBoard || black != 2) continue;
      ++twoSided;
      for (int side : sides) {
        if (board.slot(side).colour != kBlack) expected.insert(side);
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

// The literal method's known cost holds for the reference, so it is the literal method: 133 reads
// of the 220 slots and 164 scans on the fresh board.
TEST(ChooseComputerStick, TheReferenceDoesTheLiteralWork) {
  reference::Stats stats;
  reference::GiveAway(FreshWithBlack({}), &stats);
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
  const Case cases[] = {{"fresh", FreshWithBlack({}), 0.5f, 124},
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
// agrees with the board's CellsBeside on every free stick, and on the Part's examples.
TEST(StickCodes, ClosedFormOfTheCellsBesideAStick) {
  for (StickIndex s : FreeSticks(testing::FreshBoard())) {
    EXPECT_EQ(reference::CellsBesideByFormula(s), CellsBeside(s)) << s;
  }
  const std::array<NeighbourCell, 2> at45 = reference::CellsBesideByFormula(45);
  EXPECT_EQ(at45[0], (NeighbourCell{{3, 5}, {35, 163, 173}}));
  EXPECT_EQ(at45[1], (NeighbourCell{{4, 5}, {55, 164, 174}}));
  const std::array<NeighbourCell, 2> at164 = reference::CellsBesideByFormula(164);
  EXPECT_EQ(at164[0], (NeighbourCell{{4, 4}, {154, 44, 54}}));
  EXPECT_EQ(at164[1], (NeighbourCell{{4, 5}, {174, 45, 55}}));
}

TEST(StickCodes, SetInTheOrderZeroHiddenBlack) {
  StickBoard sticks = testing::FreshBoard();
  sticks.slot(0).colour = kBlack;  // a black hidden slot reads 255
  sticks.slot(45).colour = kRed;   // a red stick reads 0
  const StickCodes codes = TakeStickCodes(sticks);
  EXPECT_EQ(codes, reference::ReadStickCodes(sticks));
  EXPECT_EQ(codes[0], 255);
  EXPECT_EQ(codes[1], -1);
  EXPECT_EQ(codes[3], 255);
  EXPECT_EQ(codes[13], 0);
  EXPECT_EQ(codes[45], 0);
  EXPECT_EQ(codes[213], 255);
}

TEST(StickCodes, ClosingCountNeedsThreeSidesAtCode255) {
  StickCodes codes = TakeStickCodes(FreshWithBlack({14, 150}));
  EXPECT_EQ(ClosingCount(codes, 160), 1);  // (0,4): 4, 14, 150 black
  codes[14] = kCodeHidden;                 // a hidden side never counts as drawn
  EXPECT_EQ(ClosingCount(codes, 160), 0);
  codes = TakeStickCodes(FreshWithBlack({13, 14, 15, 16}));
  EXPECT_EQ(ClosingCount(codes, 150), 1);
  EXPECT_EQ(ClosingCount(codes, 45), 0);
  codes = TakeStickCodes(OnlyFree({13, 45}));
  EXPECT_EQ(ClosingCount(codes, 13), 2);
  EXPECT_EQ(reference::ClosingCount(codes, 13), 2);
}

}  // namespace
}  // namespace quelt
