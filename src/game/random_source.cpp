// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game/random_source.h"

#include <chrono>

namespace quelt {

void TimeSeededRandom::SeedFromTimeOfDay() {
  using namespace std::chrono;
  // Nanoseconds since midnight (UTC): two new games never share a seed in practice.
  const auto sinceEpoch = system_clock::now().time_since_epoch();
  const auto sinceMidnight = sinceEpoch - floor<days>(sinceEpoch);
  const auto ns = static_cast<std::uint64_t>(duration_cast<nanoseconds>(sinceMidnight).count());
  std::seed_seq seq{static_cast<std::uint32_t>(ns), static_cast<std::uint32_t>(ns >> 32)};
  engine_.seed(seq);
}

}  // namespace quelt
