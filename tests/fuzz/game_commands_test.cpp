// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Replays seeded random command sequences through the fuzz harness in every normal test run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game_commands.h"

namespace quelt::testing {
namespace {

long EnvOr(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value ? std::strtol(value, nullptr, 10) : fallback;
}

TEST(GameCommands, SeededSequencesKeepEveryInvariant) {
  const long inputs = EnvOr("QUELT_COMMAND_INPUTS", 300);
  const long firstSeed = EnvOr("QUELT_COMMAND_SEED", 1);
  CommandStats total;
  for (long seed = firstSeed; seed < firstSeed + inputs; ++seed) {
    std::mt19937 engine(static_cast<std::uint32_t>(seed));
    // Mostly presses, so that many games reach a full board.
    std::vector<std::uint8_t> bytes(4 + 1200);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(engine());
    for (std::size_t i = 4; i + 1 < bytes.size(); i += 2) {
      if (engine() % 40 != 0) bytes.at(i) = static_cast<std::uint8_t>(6 + engine() % 10);
    }
    CommandStats stats;
    ASSERT_NO_THROW(stats = PlayCommands(bytes))
        << "replay with QUELT_COMMAND_SEED=" << seed << " QUELT_COMMAND_INPUTS=1";
    total.presses += stats.presses;
    total.games += stats.games;
    total.fullBoards += stats.fullBoards;
    total.notOffered += stats.notOffered;
  }
  EXPECT_GT(total.fullBoards, 0);  // the sequences do reach the end of a game
  EXPECT_GT(total.notOffered, 0);  // and try operations outside their phase
  RecordProperty("presses", std::to_string(total.presses));
  RecordProperty("games", std::to_string(total.games));
  RecordProperty("full_boards", std::to_string(total.fullBoards));
  RecordProperty("not_offered", std::to_string(total.notOffered));
}

}  // namespace
}  // namespace quelt::testing
