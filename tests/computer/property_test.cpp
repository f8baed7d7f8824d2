// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The product against the reference on seeded positions reachable in play: the whole turn
// (the chosen stick, the cells claimed, the scores, the player to move and the board after it),
// every GiveAway entry, and the chosen stick for several r.
//
// QUELT_PROPERTY_POSITIONS sets the number of positions (default and minimum 10,000); they are
// split over kShards tests so that ctest can run them side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "computer/stick_choice.h"
#include "computer_test_util.h"
#include "reference_computer.h"

namespace quelt {
namespace {

using testing::ClosingSticks;
using testing::kJustBelowOne;
using testing::ReferenceTurn;
using testing::SameTurn;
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
    turn.Run();

    ReferenceTurn reference(position.beforeCapture, {turnR});
    reference.Run();
    const reference::TurnRecord& record = reference.record;

    ASSERT_TRUE(SameTurn(turn.position, reference)) << "seed " << seed;
    ASSERT_EQ(turn.random.draws, 1) << "seed " << seed;
    ASSERT_TRUE(record.afterCapture == position.afterCapture) << "seed " << seed;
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
    if (i % 8 == 0 && position.beforeCapture != position.afterCapture) {
      ASSERT_EQ(ComputeGiveAway(position.beforeCapture),
                reference::GiveAway(position.beforeCapture))
          << "seed " << seed << " before the capture pass";
    }

    // The chosen stick for every r, and it never closes a cell.
    for (float r : rs) {
      const reference::Pick pick = reference::PickFromGiveAway(record.giveAway, r);
      const StickIndex chosen = PickFromGiveAway(product, r);
      ASSERT_EQ(chosen, pick.drawsStick ? pick.chosen : StickIndex{-1})
          << "seed " << seed << " r " << r;
      if (chosen >= 0) {
        ASSERT_EQ(ClosingCount(record.afterCapture, chosen), 0) << "seed " << seed;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, ProductMatchesReference, ::testing::Range(0, kShards));

}  // namespace
}  // namespace quelt
