// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Replays seeded random action streams through the fuzz harness in every normal test run, and
// checks that the fuzzer's mutator plays any opening on to a full board.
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

// Mostly presses on any slot; one byte in 50 a command, one in 50 "try the next anyway".
void AppendRandomActions(std::vector<std::uint8_t>& bytes, int count, std::mt19937& engine) {
  for (int i = 0; i < count; ++i) {
    const unsigned r = engine() % 50;
    bytes.push_back(static_cast<std::uint8_t>(r == 0   ? command::kNewGame + engine() % 9
                                              : r == 1 ? command::kAnyway
                                                       : engine() % kSlotCount));
  }
}

TEST(GameCommands, SeededStreamsKeepEveryInvariant) {
  const long inputs = EnvOr("QUELT_COMMAND_INPUTS", 300);
  const long firstSeed = EnvOr("QUELT_COMMAND_SEED", 1);
  CommandStats total;
  for (long seed = firstSeed; seed < firstSeed + inputs; ++seed) {
    std::mt19937 engine(static_cast<std::uint32_t>(seed));
    std::minstd_rand pick(static_cast<std::uint32_t>(seed));
    // Random actions, the game played on to its end as the fuzzer's mutator does, and more.
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(engine())};
    AppendRandomActions(bytes, 150, engine);
    PlayOn(bytes, 1024, pick);
    AppendRandomActions(bytes, 300, engine);
    CommandStats stats;
    ASSERT_NO_THROW(stats = PlayCommands(bytes))
        << "replay with QUELT_COMMAND_SEED=" << seed << " QUELT_COMMAND_INPUTS=1";
    total.presses += stats.presses;
    total.games += stats.games;
    total.fullBoards += stats.fullBoards;
    total.notOffered += stats.notOffered;
  }
  EXPECT_GT(total.fullBoards, 0);  // the streams do reach the end of a game
  EXPECT_GT(total.notOffered, 0);  // and try operations outside their phase
  RecordProperty("presses", std::to_string(total.presses));
  RecordProperty("games", std::to_string(total.games));
  RecordProperty("full_boards", std::to_string(total.fullBoards));
  RecordProperty("not_offered", std::to_string(total.notOffered));
}

// From every phase, against either opponent, PlayOn ends at a full board; with too little room
// it stops at the limit.
TEST(GameCommands, PlayOnReachesAFullBoard) {
  using namespace command;
  const std::vector<std::vector<std::uint8_t>> openings = {
      {},
      {7},
      {7, kHelp},
      {7, kHuman, kYellowFirst, kContinue, 12, 13},
      {7, kContinue, 40, kNewGame, kRandomFirst},
  };
  for (const std::vector<std::uint8_t>& opening : openings) {
    std::minstd_rand pick(3);
    std::vector<std::uint8_t> bytes = opening;
    PlayOn(bytes, 1024, pick);
    CommandPlayer player(bytes.front());
    for (std::size_t at = 1; at < bytes.size(); ++at) player.Run(bytes.at(at));
    EXPECT_TRUE(player.game().TakesPresses() && player.game().BoardFull())
        << "after an opening of " << opening.size() << " bytes";

    // The mutator may not write past the room libFuzzer gives it.
    std::vector<std::uint8_t> shortOne = opening;
    PlayOn(shortOne, opening.size() + 5, pick);
    EXPECT_EQ(shortOne.size(), opening.size() + 5);
  }
}

}  // namespace
}  // namespace quelt::testing
