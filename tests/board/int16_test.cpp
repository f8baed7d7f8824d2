// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "board/int16.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quelt {
namespace {

// Both ends of the range, -32768 and 32767, must pass through unchanged, while one step beyond
// either end must throw std::overflow_error from To16 and Add16 alike.
TEST(Int16, ArithmeticThatLeavesSixteenBitsStops) {
  EXPECT_EQ(To16(-32768), -32768);
  EXPECT_EQ(To16(32767), 32767);
  EXPECT_EQ(Add16(76, -76), 0);
  EXPECT_THROW(To16(32768), std::overflow_error);
  EXPECT_THROW(To16(-32769), std::overflow_error);
  EXPECT_THROW(Add16(32767, 1), std::overflow_error);
  EXPECT_THROW(Add16(-32768, -1), std::overflow_error);
}

}  // namespace
}  // namespace quelt
