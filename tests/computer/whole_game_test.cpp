// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Whole games against the computer, driven through Game: Blue is a seeded random or greedy
// script, Yellow or Blue moves first, and every computer turn is held against the reference on
// the same board with the same scores and random number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "computer/stick_choice.h"
#include "computer_test_util.h"
#include "game/game.h"
#include "game_invariants.h"
#include "game_state.h"
#include "reference_computer.h"

namespace quelt {
namespace {

using testing::CellsClaimedBy;
using testing::ClosingSticks;
using testing::FreeSticks;
using testing::kJustBelowOne;
using testing::LastMoveStick;

enum class Blue { Random, Greedy };

struct GameCase {
  Blue blue;
  bool yellowFirst;
  std::uint32_t seed;
};

std::string NameOf(const GameCase& c) {
  return std::string(c.blue == Blue::Random ? "RandomBlue" : "GreedyBlue") +
         (c.yellowFirst ? "YellowFirst" : "BlueFirst") + "Seed" + std::to_string(c.seed);
}
std::string Name(const ::testing::TestParamInfo<GameCase>& info) { return NameOf(info.param); }
void PrintTo(const GameCase& c, std::ostream* out) { *out << NameOf(c); }

class WholeGame : public ::testing::TestWithParam<GameCase> {
 protected:
  // What the game showed before an event.
  struct Before {
    StickBoard sticks;
    std::array<int, 2> scores;
    std::vector<Cell> yellowCells;
    float r;
  };

  // Holds the computer turn that just ran in `game` against the reference, which is given the
  // board the computer found, the same scores, Yellow's cells and random number, and checks
  // what the computer saw and chose.
  void CheckComputerTurn(const StickBoard& found, const Before& before) {
    testing::ReferenceTurn turn(found, {before.r}, before.scores, before.yellowCells);
    turn.Run();
    const reference::TurnRecord& record = turn.record;

    ASSERT_TRUE(testing::SameTurn(testing::PositionOf(game), turn)) << "turn " << computerTurns;
    ASSERT_TRUE(ClosingSticks(record.afterCapture).empty());
    ASSERT_EQ(ComputeGiveAway(record.afterCapture), record.giveAway);

    // The computer's stick is among the smallest entries of the board it saw, and closes
    // nothing; with no free stick left it draws nothing.
    const StickIndex chosen = LastMoveStick(game.sticks());
    const std::vector<StickIndex> free = FreeSticks(record.afterCapture);
    if (free.empty()) {
      ASSERT_EQ(chosen, -1);
      return;
    }
    ASSERT_GE(chosen, 0);
    std::int16_t smallest = 255;
    for (StickIndex s : free) {
      smallest = std::min(smallest, record.giveAway.at(static_cast<std::size_t>(s)));
    }
    ASSERT_EQ(record.giveAway.at(static_cast<std::size_t>(chosen)), smallest);
    ASSERT_EQ(record.afterCapture.GetStickState(chosen), StickState::Free);
    ASSERT_EQ(ClosingCount(record.afterCapture, chosen), 0);
    ++computerSticks;
    givenAway += smallest;
  }

  // Runs Continue or a press (which returns the pressed stick, or -1), checks the game's
  // invariants, and the computer's turn if it moved.
  template <typename Event>
  void Run(Event event) {
    const Before before{game.sticks(),
                        {game.Score(Player::Blue), game.Score(Player::Yellow)},
                        CellsClaimedBy(game, Player::Yellow),
                        random.script.empty() ? 0.0f : random.script.front()};
    const int drawsBefore = random.draws;
    const StickIndex pressed = event();
    ASSERT_NO_THROW(invariants.Check(game));
    if (random.draws == drawsBefore) return;
    ASSERT_EQ(random.draws, drawsBefore + 1);
    ++computerTurns;
    // The board the computer found: Blue's press confirmed the last move and drew its own
    // stick, which closed nothing, since the turn passed.
    StickBoard found = before.sticks;
    if (pressed >= 0) {
      found = testing::Confirmed(found);
      found.SetStickState(pressed, StickState::Drawn);
      ASSERT_EQ(game.Score(Player::Blue), before.scores.at(0));
    }
    CheckComputerTurn(found, before);
  }

  StickIndex BlueChoice(std::mt19937& rng, Blue blue) {
    // Blue judges the board with the computer's last move drawn, as his press will make it.
    const StickBoard seen = testing::Confirmed(game.sticks());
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

  testing::CountingObserver observer;
  testing::ScriptedRandom random;
  Game game{random, &observer};
  testing::GameInvariants invariants;
  int computerTurns = 0;
  int computerSticks = 0;
  int givenAway = 0;
};

TEST_P(WholeGame, ToTheEnd) {
  const GameCase c = GetParam();
  std::mt19937 rng(c.seed);
  game.NewGame();
  invariants.NewGame(game);
  game.ChooseOption(Opponent::Computer);
  game.ChooseOption(c.yellowFirst ? FirstPlayer::Yellow : FirstPlayer::Blue);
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
  ASSERT_EQ(game.PlayerToMove(), Player::Blue);

  int bluePresses = 0;
  while (!game.BoardFull()) {
    ASSERT_EQ(game.PlayerToMove(), Player::Blue);
    const StickIndex last = LastMoveStick(game.sticks());
    // Now and then Blue presses the computer's last move first: refused, and it stays marked.
    if (last >= 0 && rng() % 5 == 0) {
      const testing::GameState state = testing::StateOf(game);
      const int refusals = observer.refusals;
      game.DrawStick(last);
      ASSERT_EQ(observer.refusals, refusals + 1);
      ASSERT_TRUE(testing::StateOf(game) == state);
    }
    const StickIndex press = BlueChoice(rng, c.blue);
    const int before = game.Score(Player::Blue);
    Run([&] {
      game.DrawStick(press);
      return press;
    });
    ASSERT_FALSE(HasFatalFailure());
    ++bluePresses;
    // The computer's last move was confirmed by Blue's accepted press.
    if (last >= 0) {
      ASSERT_EQ(game.sticks().GetStickState(last), StickState::Drawn) << "stick " << last;
    }
    if (game.Score(Player::Blue) > before) {
      ASSERT_EQ(LastMoveStick(game.sticks()), -1);  // Blue keeps the turn; the computer waits
    }
  }

  EXPECT_EQ(game.Score(Player::Blue) + game.Score(Player::Yellow), kCellCount);
  EXPECT_EQ(CellsClaimedBy(game, Player::Blue).size() + CellsClaimedBy(game, Player::Yellow).size(),
            static_cast<std::size_t>(kCellCount));
  EXPECT_EQ(random.draws, computerTurns);
  EXPECT_GT(computerSticks, 10);
  EXPECT_GT(bluePresses, 10);
  // Blue's cells all come from the computer's gifts; a greedy Blue takes every one of them, so
  // the give-away counts are exactly what he gets.
  if (c.blue == Blue::Greedy) {
    EXPECT_EQ(game.Score(Player::Blue), givenAway);
  } else {
    EXPECT_LE(game.Score(Player::Blue), givenAway);
  }

  // Afterwards every press is refused and changes nothing.
  const testing::GameState full = testing::StateOf(game);
  const int refusals = observer.refusals;
  for (int i = 0; i < kSlotCount; ++i) {
    if (game.sticks().GetStickState(i) != StickState::Hidden) game.DrawStick(i);
  }
  EXPECT_EQ(observer.refusals, refusals + 172);
  EXPECT_TRUE(testing::StateOf(game) == full);
  std::printf("Blue %d, Yellow %d; %d computer turns, %d sticks, %d cells given away\n",
              game.Score(Player::Blue), game.Score(Player::Yellow), computerTurns, computerSticks,
              givenAway);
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
