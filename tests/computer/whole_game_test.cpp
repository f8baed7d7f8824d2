// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Whole games against the computer, driven through Game with the recording window: Blue is a
// seeded random or greedy script, Yellow or Blue moves first, and every computer turn is held
// against the literal reference on the same board with the same random number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "computer/stick_choice.h"
#include "computer_test_util.h"
#include "game/game.h"
#include "recording_window.h"
#include "reference_computer.h"

namespace quelt {
namespace {

using testing::ClosingSticks;
using testing::FreeSticks;
using testing::kJustBelowOne;
using testing::RecordingWindow;
using testing::RedStick;
using testing::SameSticks;
using testing::ScriptedRandom;

enum class Blue { Random, Greedy };

struct GameCase {
  Blue blue;
  bool yellowFirst;
  std::uint32_t seed;
};

std::string Name(const ::testing::TestParamInfo<GameCase>& info) {
  return std::string(info.param.blue == Blue::Random ? "RandomBlue" : "GreedyBlue") +
         (info.param.yellowFirst ? "YellowFirst" : "BlueFirst") + "Seed" +
         std::to_string(info.param.seed);
}

class WholeGame : public ::testing::TestWithParam<GameCase> {
 protected:
  // Holds the computer turn that just ran in `game` against the reference, which is given the
  // same board, scores and random number, and checks what the computer saw and chose.
  void CheckComputerTurn(const StickBoard& found, std::int16_t blueScore, std::int16_t yellowScore,
                         float r, std::size_t tokensBefore) {
    testing::LiteralTurn literal(found, {r}, {blueScore, yellowScore});
    literal.Run();
    const reference::TurnRecord& record = literal.record;
    const RecordingWindow& refWindow = literal.window;

    ASSERT_TRUE(SameSticks(game.sticks(), literal.position.sticks)) << "turn " << computerTurns;
    ASSERT_EQ(game.Score(kYellow), literal.position.score.at(kYellow));
    ASSERT_EQ(
        std::vector<testing::PaintedToken>(
            window.tokens.begin() + static_cast<std::ptrdiff_t>(tokensBefore), window.tokens.end()),
        refWindow.tokens);
    ASSERT_EQ(window.scoreText[kYellow], std::to_string(game.Score(kYellow)));
    ASSERT_EQ(game.Player(), kBlue);
    ASSERT_EQ(window.indicatorPlayer, kBlue);
    ASSERT_TRUE(ClosingSticks(record.afterCapture).empty());
    ASSERT_EQ(ComputeGiveAway(record.afterCapture), record.giveAway);

    // The computer's stick is among the smallest entries of the board it saw, and closes
    // nothing; with no free stick left it draws nothing.
    const int red = RedStick(game.sticks());
    const std::vector<StickIndex> free = FreeSticks(record.afterCapture);
    if (free.empty()) {
      ASSERT_EQ(red, -1);
      return;
    }
    ASSERT_GE(red, 0);
    std::int16_t smallest = 255;
    for (StickIndex s : free) {
      smallest = std::min(smallest, record.giveAway.at(static_cast<std::size_t>(s)));
    }
    ASSERT_EQ(record.giveAway.at(static_cast<std::size_t>(red)), smallest);
    ASSERT_EQ(record.afterCapture.GetStickState(red), StickState::Free);
    const StickCodes codes = reference::ReadStickCodes(record.afterCapture);
    ASSERT_EQ(ClosingCount(codes, static_cast<StickIndex>(red)), 0);
    ++computerSticks;
    givenAway += smallest;
  }

  // Runs Continue or a press, noting whether the computer moved, and checks its turn if so.
  template <typename Event>
  void Run(Event event) {
    const StickBoard before = game.sticks();
    const std::int16_t blueScore = game.Score(kBlue);
    const std::int16_t yellowScore = game.Score(kYellow);
    const float r = random.script.empty() ? 0.0f : random.script.front();
    const std::size_t tokensBefore = window.tokens.size();
    const int drawsBefore = random.draws;
    const int pressed = event();
    if (random.draws == drawsBefore) return;
    ASSERT_EQ(random.draws, drawsBefore + 1);
    ++computerTurns;
    // The board the computer found: Blue's press confirmed the red stick and drew its own.
    StickBoard found = before;
    if (pressed >= 0) {
      for (int i = 0; i < kSlotCount; ++i) {
        if (found.slot(i).colour == kRed) found.slot(i).colour = kBlack;
      }
      found.slot(pressed).colour = kBlack;
      ASSERT_EQ(game.Score(kBlue), blueScore);  // a closing press keeps the turn with Blue
    }
    CheckComputerTurn(found, blueScore, yellowScore, r, tokensBefore);
  }

  StickIndex BlueChoice(std::mt19937& rng, Blue blue) {
    // Blue judges the board with the computer's red stick as drawn, as his press will make it.
    StickBoard seen = game.sticks();
    for (int i = 0; i < kSlotCount; ++i) {
      if (seen.slot(i).colour == kRed) seen.slot(i).colour = kBlack;
    }
    const std::vector<StickIndex> free = FreeSticks(seen);
    if (blue == Blue::Greedy) {
      const std::vector<StickIndex> closing = ClosingSticks(seen);
      if (!closing.empty()) return closing.at(rng() % closing.size());
      // Otherwise a stick that gives the computer nothing, while there is one.
      const GiveAwayTable table = ComputeGiveAway(seen);
      std::vector<StickIndex> safe;
      for (StickIndex s : free) {
        if (table.at(static_cast<std::size_t>(s)) == 0) safe.push_back(s);
      }
      if (!safe.empty()) return safe.at(rng() % safe.size());
    }
    return free.at(rng() % free.size());
  }

  RecordingWindow window;
  ScriptedRandom random;
  Game game{window, random};
  int computerTurns = 0;
  int computerSticks = 0;
  int givenAway = 0;
};

TEST_P(WholeGame, ToTheEnd) {
  const GameCase c = GetParam();
  std::mt19937 rng(c.seed);
  game.NewGame();
  window.opponent = kComputer;
  window.firstPlayer = c.yellowFirst ? kYellowPlayer : kBluePlayer;
  // The computer's numbers, with the ends of [0, 1) among them.
  for (int i = 0; i < 200; ++i) {
    const std::uint32_t bits = static_cast<std::uint32_t>(rng());
    random.script.push_back(i % 7 == 3   ? 0.0f
                            : i % 7 == 5 ? kJustBelowOne
                                         : UnitFloatFromBits(bits));
  }

  Run([&] {
    game.StartPlay();
    return -1;
  });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(computerTurns, c.yellowFirst ? 1 : 0);
  ASSERT_EQ(game.Player(), kBlue);
  ASSERT_TRUE(window.boardEnabled);

  int bluePresses = 0;
  while (!FreeSticks(game.sticks()).empty()) {
    ASSERT_EQ(game.Player(), kBlue);
    const int red = RedStick(game.sticks());
    // Now and then Blue presses the computer's red stick first: a beep, and it stays red.
    if (red >= 0 && rng() % 5 == 0) {
      const int beeps = window.beeps;
      game.DrawStick(static_cast<StickIndex>(red));
      ASSERT_EQ(window.beeps, beeps + 1);
      ASSERT_EQ(game.sticks().slot(red).colour, kRed);
    }
    const StickIndex press = BlueChoice(rng, c.blue);
    const std::int16_t before = game.Score(kBlue);
    Run([&] {
      game.DrawStick(press);
      return static_cast<int>(press);
    });
    ASSERT_FALSE(HasFatalFailure());
    ++bluePresses;
    // The computer's red stick turned black at Blue's accepted press.
    if (red >= 0) {
      ASSERT_EQ(game.sticks().slot(red).colour, kBlack) << "stick " << red;
    }
    ASSERT_TRUE(window.boardEnabled);
    if (game.Score(kBlue) > before) {
      ASSERT_EQ(RedStick(game.sticks()), -1);  // Blue keeps the turn; the computer waits
    }
  }

  EXPECT_EQ(game.Score(kBlue) + game.Score(kYellow), kCellCount);
  EXPECT_EQ(window.tokens.size(), static_cast<std::size_t>(kCellCount));
  EXPECT_EQ(window.scoreText[kBlue], std::to_string(game.Score(kBlue)));
  EXPECT_EQ(window.scoreText[kYellow], std::to_string(game.Score(kYellow)));
  EXPECT_EQ(random.draws, computerTurns);
  EXPECT_GT(computerSticks, 10);
  EXPECT_GT(bluePresses, 10);
  // Blue's cells all come from the computer's gifts; a greedy Blue takes every one of them, so
  // the give-away counts are exactly what he gets.
  if (c.blue == Blue::Greedy) {
    EXPECT_EQ(game.Score(kBlue), givenAway);
  } else {
    EXPECT_LE(game.Score(kBlue), givenAway);
  }

  // Afterwards every press beeps.
  const int beeps = window.beeps;
  for (int i = 0; i < kSlotCount; ++i) {
    if (game.sticks().slot(i).visible) {
      game.DrawStick(static_cast<StickIndex>(i));
    }
  }
  EXPECT_EQ(window.beeps, beeps + 172);
  std::printf("Blue %d, Yellow %d; %d computer turns, %d sticks, %d cells given away\n",
              game.Score(kBlue), game.Score(kYellow), computerTurns, computerSticks, givenAway);
}

std::vector<GameCase> Cases() {
  std::vector<GameCase> cases;
  for (Blue blue : {Blue::Random, Blue::Greedy}) {
    for (bool yellowFirst : {true, false}) {
      for (std::uint32_t seed : {1u, 2u, 3u}) cases.push_back({blue, yellowFirst, seed});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AgainstTheComputer, WholeGame, ::testing::ValuesIn(Cases()), Name);

}  // namespace
}  // namespace quelt
