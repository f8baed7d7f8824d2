// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's random numbers: single-precision r with 0 <= r < 1, seeded at every new game.
#pragma once

#include <cstdint>
#include <random>

namespace quelt {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void SeedFromTimeOfDay() = 0;
  // The next number, always 0 <= r < 1.
  virtual float Next() = 0;
};

// Turns the top 24 bits of a 32-bit word into a float in [0, 1). Every result is exact, and the
// largest is 1 - 2^-24, so r is never 1 (a float conversion of a wider value could round up).
constexpr float UnitFloatFromBits(std::uint32_t bits) {
  return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f);
}

class TimeSeededRandom final : public RandomSource {
 public:
  void SeedFromTimeOfDay() override;
  float Next() override { return UnitFloatFromBits(static_cast<std::uint32_t>(engine_())); }

 private:
  std::mt19937 engine_;
};

}  // namespace quelt
