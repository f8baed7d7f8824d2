// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The product against the literal reference on seeded positions reachable in play: the whole
// turn call for call, every GiveAway entry, and the chosen stick for several r.
//
// QUELT_PROPERTY_POSITIONS sets the number of positions (default and minimum 10,000); they are
// split over kShards tests so that ctest can run them side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "computer/stick_choice.h"
#include "computer_test_util.h"
#include "game/game.h"
#include "recording_window.h"
#include "reference_computer.h"

namespace quelt {
namespace {

using testing::ClosingSticks;
using testing::kJustBelowOne;
using testing::LiteralTurn;
using testing::SameSticks;
using testing::YellowToMove;

constexpr int kShards = 20;
constexpr int kDefaultPositions = 10000;

int PositionCount() {
  const char* text = std::getenv("QUELT_PROPERTY_POSITIONS");
  if (text == nullptr || *text == '\0') return kDefaultPositions;
  const long count = std::strtol(text, nullptr, 10);
  return count > kDefaultPositions ? static_cast<int>(count) : kDefaultPositions;
}

// The numbers tried on every position: the ends of [0, 1), the points where floor(r n) steps
// for small n, and a few seeded ones.
std::vector<float> NumbersFor(std::uint32_t seed) {
  std::vector<float> rs = {0.0f,        kJustBelowOne, 0.5f,  1.0f / 3.0f,
                           2.0f / 3.0f, 0.13f,         0.25f, 0.75f};
  std::mt19937 rng(seed ^ 0x9e3779b9u);
  for (int i = 0; i < 4; ++i) rs.push_back(UnitFloatFromBits(static_cast<std::uint32_t>(rng())));
  return rs;
}

class ProductMatchesReference : public ::testing::TestWithParam<int> {};

TEST_P(ProductMatchesReference, OnPositionsReachableInPlay) {
  const int count = PositionCount();
  const int shard = GetParam();
  for (int i = shard * count / kShards; i < (shard + 1) * count / kShards; ++i) {
    const auto seed = static_cast<std::uint32_t>(i);
    const reference::PlayedPosition position = reference::MakePlayedPosition(seed);
    const std::vector<float> rs = NumbersFor(seed);
    const float turnR = rs.at(static_cast<std::size_t>(i) % rs.size());

    // The whole turn, from the board as the computer finds it.
    YellowToMove turn(position.beforeCapture, {turnR});
    auto& [window, random, game] = turn;
    game.ComputerTurn();

    LiteralTurn literal(position.beforeCapture, {turnR});
    literal.Run();
    const reference::TurnRecord& record = literal.record;

    ASSERT_EQ(window.calls, literal.window.calls) << "seed " << seed;
    ASSERT_TRUE(SameSticks(game.sticks(), literal.position.sticks)) << "seed " << seed;
    ASSERT_EQ(game.Score(kYellow), literal.position.score.at(kYellow)) << "seed " << seed;
    ASSERT_EQ(game.Player(), kBlue) << "seed " << seed;
    ASSERT_EQ(random.draws, 1) << "seed " << seed;
    ASSERT_TRUE(SameSticks(record.afterCapture, position.afterCapture)) << "seed " << seed;
    ASSERT_TRUE(ClosingSticks(record.afterCapture).empty()) << "seed " << seed;

    // Every entry of the table, on the board the choice sees.
    const GiveAwayTable product = ComputeGiveAway(record.afterCapture);
    for (int s = 0; s < kSlotCount; ++s) {
      ASSERT_EQ(product.at(static_cast<std::size_t>(s)),
                record.giveAway.at(static_cast<std::size_t>(s)))
          << "seed " << seed << " stick " << s;
    }

    // The product's table does not rely on the capture pass having run: on every eighth
    // position it is also held against the reference on the board before the pass.
    if (i % 8 == 0 && !SameSticks(position.beforeCapture, position.afterCapture)) {
      ASSERT_EQ(ComputeGiveAway(position.beforeCapture),
                reference::GiveAway(position.beforeCapture))
          << "seed " << seed << " before the capture pass";
    }

    // The chosen stick for every r, and it never closes a cell.
    const StickCodes codes = reference::ReadStickCodes(record.afterCapture);
    for (float r : rs) {
      const reference::Pick pick = reference::PickFromGiveAway(record.giveAway, r);
      const StickIndex chosen = PickFromGiveAway(product, r);
      ASSERT_EQ(chosen, pick.drawsStick ? pick.chosen : StickIndex{-1})
          << "seed " << seed << " r " << r;
      if (chosen >= 0) {
        ASSERT_EQ(ClosingCount(codes, chosen), 0) << "seed " << seed;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, ProductMatchesReference, ::testing::Range(0, kShards));

// The positions reach every kind of board the choice must handle. Cheap: product only.
TEST(PlayedPositions, CoverTheGame) {
  int fromGames = 0, noFreeStick = 0, smallestAboveZero = 0, capturing = 0, late = 0, ties3 = 0;
  int chains = 0;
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
  }
  EXPECT_EQ(fromGames, kSample / 2);
  EXPECT_GE(noFreeStick, 10);
  EXPECT_GE(smallestAboveZero, 100);
  EXPECT_GE(ties3, 10);
  EXPECT_GE(capturing, 100);
  EXPECT_GE(late, 100);
  EXPECT_GE(chains, 50);
  std::printf(
      "of %d positions: %d from games against the computer, %d with cells for the capture pass, "
      "%d with 100 sticks or more drawn, %d with smallest count above 0 (%d with n <= 3, %d of "
      "3 or more), %d with no free stick\n",
      kSample, fromGames, capturing, late, smallestAboveZero, ties3, chains, noFreeStick);
}

}  // namespace
}  // namespace quelt
