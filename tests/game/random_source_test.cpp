// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game/random_source.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "test_doubles.h"

namespace quelt {
namespace {

TEST(RandomSource, UnitFloatFromBitsStaysBelowOne) {
  EXPECT_EQ(UnitFloatFromBits(0), 0.0f);
  EXPECT_EQ(UnitFloatFromBits(0x80000000u), 0.5f);
  EXPECT_EQ(UnitFloatFromBits(0xFFFFFFFFu), testing::kJustBelowOne);
  EXPECT_LT(UnitFloatFromBits(0xFFFFFFFFu), 1.0f);
}

std::array<float, 4> NextFour(RandomSource& random) {
  std::array<float, 4> numbers{};
  for (float& r : numbers) r = random.Next();
  return numbers;
}

// Every new game seeds afresh from the time of day, so two games started a moment apart play
// differently; an engine left with its default seed would play the same numbers in both.
TEST(RandomSource, SeedingAtTwoMomentsGivesTwoSequences) {
  TimeSeededRandom first;
  TimeSeededRandom second;
  first.SeedFromTimeOfDay();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  second.SeedFromTimeOfDay();
  EXPECT_NE(NextFour(first), NextFour(second));
}

}  // namespace
}  // namespace quelt
