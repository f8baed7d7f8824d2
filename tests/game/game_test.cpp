// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

#include "board_fixtures.h"
#include "recording_window.h"

namespace quelt {
namespace {

using testing::kJustBelowOne;
using testing::PaintedToken;

class GameTest : public ::testing::Test {
 protected:
  GameTest() { game.NewGame(); }

  // Starts play against a person with Blue first.
  void StartHumanGame() {
    window.opponent = kHuman;
    window.firstPlayer = kBluePlayer;
    game.StartPlay();
    window.calls.clear();
  }
  void Press(int index) { game.DrawStick(static_cast<StickIndex>(index)); }
  std::vector<Slot> Slots() const {
    std::vector<Slot> slots;
    for (int i = 0; i < kSlotCount; ++i) slots.push_back(game.sticks().slot(i));
    return slots;
  }
  std::vector<StickIndex> FreeSticks() const { return testing::FreeSticks(game.sticks()); }
  int RedCount() const {
    return static_cast<int>(testing::SticksIn(game.sticks(), StickState::LastMove).size());
  }

  testing::RecordingWindow window;
  testing::ScriptedRandom random;
  Game game{window, random};
};

TEST_F(GameTest, NewGameRunsItsStepsInOrder) {
  window.calls.clear();
  game.NewGame();
  const std::vector<std::string> expected = {
      "ScoreText 0 0",      "ScoreText 1 0",      "ResetBoardPicture", "LayOutHelpLabel",
      "LayOutHelpPanel",    "HelpMenu 1",         "OptionsMenu 1",     "BoardVisible 1",
      "HelpPanelVisible 0", "IndicatorVisible 0", "SticksChanged",     "BoardEnabled 0",
      "ContinueVisible 1"};
  EXPECT_EQ(window.calls, expected);
  EXPECT_EQ(random.seeds, 2);  // once at start-up, once now
  EXPECT_EQ(random.draws, 0);
  EXPECT_EQ(window.optionReads, 0);  // the options are read only when they matter
  EXPECT_EQ(game.Player(), kBlue);
  EXPECT_EQ(FreeSticks().size(), 132u);
}

TEST_F(GameTest, ContinueChoosesTheFirstPlayer) {
  struct Case {
    int item;
    std::vector<float> script;
    std::int16_t player;
    int draws;
  };
  const Case cases[] = {{0, {}, kBlue, 0},       {1, {}, kYellow, 0},
                        {2, {0.0f}, kBlue, 1},   {2, {std::nextafter(0.5f, 0.0f)}, kBlue, 1},
                        {2, {0.5f}, kYellow, 1}, {2, {kJustBelowOne}, kYellow, 1}};
  for (const Case& c : cases) {
    game.NewGame();
    window.opponent = kHuman;
    window.firstPlayer = static_cast<std::int16_t>(c.item);
    random.script.assign(c.script.begin(), c.script.end());
    random.draws = 0;
    window.calls.clear();
    game.StartPlay();
    EXPECT_EQ(game.Player(), c.player) << c.item;
    EXPECT_EQ(random.draws, c.draws) << c.item;
    const std::vector<std::string> expected = {
        "ContinueVisible 0",  "HelpMenu 0",
        "OptionsMenu 0",      "IndicatorPicture " + std::to_string(c.player),
        "IndicatorVisible 1", "BoardEnabled 1"};
    EXPECT_EQ(window.calls, expected) << c.item;
  }
}

TEST_F(GameTest, ContinueWithYellowAgainstTheComputerLetsTheComputerMoveFirst) {
  window.firstPlayer = 1;
  random.script = {0.0f};
  game.StartPlay();
  EXPECT_EQ(game.Player(), kBlue);
  EXPECT_EQ(window.indicatorPlayer, kBlue);
  EXPECT_TRUE(window.boardEnabled);
  EXPECT_EQ(RedCount(), 1);
  EXPECT_EQ(game.sticks().slot(14).colour, kRed);
}

TEST_F(GameTest, RefusedPressesBeepAndChangeNothing) {
  StartHumanGame();
  Press(13);  // Blue draws 13; it shows red as the last move
  ASSERT_EQ(game.sticks().slot(13).colour, kRed);
  window.calls.clear();
  const std::vector<Slot> before = Slots();
  for (int index : {3, 140, 213, 13}) {  // border sticks, and the red last move
    Press(index);
    EXPECT_EQ(Slots(), before) << index;
    EXPECT_EQ(game.Player(), kYellow) << index;
  }
  EXPECT_EQ(window.calls, std::vector<std::string>(4, "Beep"));
  EXPECT_TRUE(window.boardEnabled);
}

TEST_F(GameTest, AgainstAPersonTheLastMoveShowsRedUntilTheNextAcceptedPress) {
  StartHumanGame();
  Press(45);
  EXPECT_EQ(game.sticks().slot(45).colour, kRed);
  Press(3);  // refused: nothing is confirmed
  EXPECT_EQ(game.sticks().slot(45).colour, kRed);
  Press(164);  // Yellow's move confirms Blue's
  EXPECT_EQ(game.sticks().slot(45).colour, kBlack);
  EXPECT_EQ(game.sticks().slot(164).colour, kRed);
  EXPECT_EQ(RedCount(), 1);
}

TEST_F(GameTest, AgainstTheComputerThePlayersStickTurnsBlackAtOnce) {
  window.firstPlayer = 0;
  game.StartPlay();
  random.script = {0.0f};
  Press(45);  // closes nothing: the computer replies with stick 14, the first of the zero counts
  EXPECT_EQ(game.sticks().slot(45).colour, kBlack);
  EXPECT_EQ(game.sticks().slot(14).colour, kRed);
  EXPECT_EQ(game.Player(), kBlue);
  EXPECT_EQ(window.indicatorPlayer, kBlue);
  EXPECT_TRUE(window.boardEnabled);

  random.script = {0.0f};
  Press(164);  // the computer's red stick is confirmed by Blue's next press
  EXPECT_EQ(game.sticks().slot(14).colour, kBlack);
  EXPECT_EQ(RedCount(), 1);
}

TEST_F(GameTest, AMoveThatClosesNothingPassesTheTurnAndRewritesTheScore) {
  StartHumanGame();
  Press(45);
  const std::vector<std::string> expected = {
      "BoardEnabled 0", "ScoreText 0 0", "IndicatorPicture 1", "SticksChanged", "BoardEnabled 1"};
  EXPECT_EQ(window.calls, expected);
  EXPECT_EQ(game.Player(), kYellow);
}

TEST_F(GameTest, ClosingOneCellPaintsItsTokenAndKeepsTheTurn) {
  StartHumanGame();
  Press(13);   // Blue: cell (0,3) now has three drawn sides
  Press(150);  // Yellow closes (0,3)
  EXPECT_EQ(window.tokens, (std::vector<PaintedToken>{{kYellow, {112, 10}}}));
  EXPECT_EQ(game.Score(kYellow), 1);
  EXPECT_EQ(window.scoreText[kYellow], "1");
  EXPECT_EQ(game.Player(), kYellow);
  EXPECT_EQ(window.indicatorPlayer, kYellow);
}

TEST_F(GameTest, ClosingTwoCellsPaintsBothTokensAndAddsTwo) {
  StartHumanGame();
  for (int index : {13, 14, 160}) Press(index);  // Blue, Yellow, Blue: nothing closed
  ASSERT_EQ(game.Player(), kYellow);
  window.calls.clear();
  Press(150);  // the last side of (0,3) and of (0,4)
  const std::vector<std::string> expected = {
      "BoardEnabled 0",     "Token 1 112 10", "Token 1 146 10", "ScoreText 1 2",
      "IndicatorPicture 1", "SticksChanged",  "BoardEnabled 1"};
  EXPECT_EQ(window.calls, expected);
  EXPECT_EQ(game.Score(kYellow), 2);
  EXPECT_EQ(game.Score(kBlue), 0);
}

TEST_F(GameTest, AClosingMoveByBlueKeepsTheTurnAndTheComputerWaits) {
  window.firstPlayer = 0;
  game.StartPlay();
  // Cell (0,3) has three drawn sides.
  game.SetUpPosition(testing::FreshWithBlack({13}), {0, 0}, kBlue);
  Press(150);
  EXPECT_EQ(game.Score(kBlue), 1);
  EXPECT_EQ(game.Player(), kBlue);
  EXPECT_EQ(random.draws, 0);
  EXPECT_EQ(RedCount(), 0);
}

TEST_F(GameTest, NewGameInTheMiddleOfAGameRestoresTheFirstBoard) {
  StartHumanGame();
  std::vector<Slot> first = Slots();
  for (int index : {13, 14, 160, 150, 45}) Press(index);
  ASSERT_EQ(RedCount(), 1);
  ASSERT_FALSE(window.tokens.empty());
  window.firstPlayer = 1;
  window.calls.clear();
  game.NewGame();
  EXPECT_EQ(Slots(), first);
  EXPECT_TRUE(window.tokens.empty());
  EXPECT_EQ(window.scoreText, (std::array<std::string, 2>{"0", "0"}));
  EXPECT_EQ(game.Score(kBlue) + game.Score(kYellow), 0);
  EXPECT_EQ(game.Player(), kBlue);
  EXPECT_FALSE(window.indicatorVisible);
  EXPECT_FALSE(window.boardEnabled);
  EXPECT_TRUE(window.continueVisible);
  EXPECT_EQ(window.menuEnabled, (std::array<bool, 2>{true, true}));
  EXPECT_EQ(window.firstPlayer, 1);  // the options are the window's, untouched
}

TEST_F(GameTest, AWholeGameBetweenTwoPeople) {
  StartHumanGame();
  std::vector<StickIndex> order = FreeSticks();
  std::shuffle(order.begin(), order.end(), std::mt19937(2004));
  int lastMover = -1;
  int lastGain = 0;
  for (int index : order) {
    const int mover = game.Player();
    const int before = game.Score(mover);
    Press(index);
    ASSERT_EQ(game.sticks().slot(index).colour, kRed);
    ASSERT_EQ(RedCount(), 1);
    lastMover = mover;
    lastGain = game.Score(mover) - before;
    ASSERT_EQ(game.Player(), lastGain == 0 ? 1 - mover : mover);
  }
  EXPECT_EQ(lastGain, 2);  // the last free stick always closes both its cells
  EXPECT_EQ(game.Score(kBlue) + game.Score(kYellow), kCellCount);
  EXPECT_EQ(window.tokens.size(), static_cast<std::size_t>(kCellCount));
  EXPECT_EQ(window.scoreText[kBlue], std::to_string(game.Score(kBlue)));
  EXPECT_EQ(window.scoreText[kYellow], std::to_string(game.Score(kYellow)));
  EXPECT_EQ(game.Player(), lastMover);

  window.calls.clear();
  const std::vector<Slot> full = Slots();
  for (int index : order) Press(index);
  EXPECT_EQ(window.beeps, static_cast<int>(order.size()));
  EXPECT_EQ(window.calls.size(), order.size());
  EXPECT_EQ(Slots(), full);
}

TEST_F(GameTest, APressOnAHiddenSlotOrOutsideTheTableIsAFault) {
  StartHumanGame();
  EXPECT_THROW(Press(0), std::logic_error);
  EXPECT_THROW(Press(220), std::out_of_range);
  EXPECT_THROW(Press(-1), std::out_of_range);
  EXPECT_THROW(game.Score(2), std::out_of_range);
  EXPECT_THROW(game.SetUpPosition(game.sticks(), {0, 0}, 2), std::out_of_range);
  EXPECT_EQ(window.beeps, 0);
}

TEST_F(GameTest, HelpHidesTheBoardAndOkShowsItAgain) {
  window.calls.clear();
  game.ShowHelp();
  game.CloseHelp();
  const std::vector<std::string> expected = {"BoardVisible 0", "HelpPanelVisible 1",
                                             "BoardVisible 1", "HelpPanelVisible 0"};
  EXPECT_EQ(window.calls, expected);
}

TEST_F(GameTest, AnOptionClearsItsGroupInOrderThenChecksTheItem) {
  struct Case {
    OptionGroup group;
    std::int16_t item;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {OptionGroup::Opponent, kHuman, {"Opponent 0 0", "Opponent 1 0", "Opponent 0 1"}},
      {OptionGroup::Opponent, kHuman, {"Opponent 0 0", "Opponent 1 0", "Opponent 0 1"}},
      {OptionGroup::FirstPlayer,
       kYellowPlayer,
       {"FirstPlayer 0 0", "FirstPlayer 1 0", "FirstPlayer 2 0", "FirstPlayer 1 1"}},
  };
  for (const Case& c : cases) {
    window.calls.clear();
    game.ChooseOption(c.group, c.item);
    EXPECT_EQ(window.calls, c.calls);
    EXPECT_EQ(window.Checked(c.group), c.item);  // also when it was checked already
  }
  EXPECT_EQ(window.Checked(OptionGroup::Opponent), kHuman);
  EXPECT_THROW(game.ChooseOption(OptionGroup::Opponent, 2), std::out_of_range);
  EXPECT_THROW(game.ChooseOption(OptionGroup::FirstPlayer, -1), std::out_of_range);
}

}  // namespace
}  // namespace quelt
