// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game/random_source.h"

#include <gtest/gtest.h>

namespace quelt {
namespace {

TEST(RandomSource, UnitFloatStaysBelowOneAtTheTopOfTheRange) {
  EXPECT_EQ(UnitFloatFromBits(0), 0.0f);
  EXPECT_EQ(UnitFloatFromBits(0xFFu), 0.0f);
  EXPECT_EQ(UnitFloatFromBits(0x80000000u), 0.5f);
  EXPECT_EQ(UnitFloatFromBits(0xFFFFFFFFu), 1.0f - 1.0f / 16777216.0f);
  EXPECT_LT(UnitFloatFromBits(0xFFFFFFFFu), 1.0f);
}

TEST(RandomSource, TimeSeededNumbersLieInTheUnitInterval) {
  TimeSeededRandom random;
  random.SeedFromTimeOfDay();
  for (int i = 0; i < 100000; ++i) {
    const float r = random.Next();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
}

TEST(RandomSource, ASeedRepeatsItsSequence) {
  TimeSeededRandom a, b;
  a.Seed(7);
  b.Seed(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Next(), b.Next());
}

}  // namespace
}  // namespace quelt
