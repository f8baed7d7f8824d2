// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The computer opponent, product against the reference, side by side in one run:
//   GiveAway_Fresh           the give-away table of the fresh board
//   ChooseComputerStick_*    the whole stick choice (table and pick for one random number) on
//                            the fresh board and on 64 mid-game positions per iteration
//   ComputerTurn_MidGame     the computer's whole reply (capture pass and stick choice) on each
//                            of the 64 mid-game positions, timed one by one: the counters give
//                            the median, the 99th percentile and the longest reply in
//                            microseconds
//   WholeGame_SelfPlay       one whole game of the computer against itself: ComputerTurn until no
//                            free stick is left, the last move confirmed between turns
// Run, for example:
//   build-test/bench/computer_bench --benchmark_repetitions=9
//   --benchmark_report_aggregates_only=true
// and in a Release build as well (README, Measuring): the reference gains more from -O3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "board_fixtures.h"
#include "computer/stick_choice.h"
#include "game/game.h"
#include "game/random_source.h"
#include "positions.h"
#include "reference_computer.h"
#include "test_doubles.h"

namespace quelt {
namespace {

struct Product {
  static GiveAwayTable GiveAway(const StickBoard& sticks) { return ComputeGiveAway(sticks); }
  static StickIndex Choose(const StickBoard& sticks, float r) {
    return ChooseComputerStick(sticks, r);
  }
  // The computer's whole turn on the board as it finds it, Yellow to move.
  static void Reply(const StickBoard& sticks, RandomSource& random) {
    Position position = testing::PositionOn(sticks);
    PlayComputerTurn(position, random);
    benchmark::DoNotOptimize(position.sticks);
  }
};

struct Reference {
  static GiveAwayTable GiveAway(const StickBoard& sticks) { return reference::GiveAway(sticks); }
  static StickIndex Choose(const StickBoard& sticks, float r) {
    return reference::PickFromGiveAway(reference::GiveAway(sticks), r).chosen;
  }
  static void Reply(const StickBoard& sticks, RandomSource& random) {
    reference::Position position;
    position.sticks = sticks;
    reference::ComputerTurn(position, random);
    benchmark::DoNotOptimize(position.sticks);
  }
};

// 64 positions of games in progress: 30 to 100 sticks drawn and, after the capture pass, at least
// one free stick. The board as ChooseComputerStick sees it, after the capture pass, and as the
// computer's turn finds it, before.
struct MidGame {
  std::vector<StickBoard> afterCapture;
  std::vector<StickBoard> beforeCapture;
};

const MidGame& MidGamePositions() {
  static const MidGame positions = [] {
    MidGame found;
    for (std::uint32_t seed = 1; found.afterCapture.size() < 64; ++seed) {
      const reference::PlayedPosition p = reference::MakePlayedPosition(seed);
      int free = 0;
      for (int i = 0; i < kSlotCount; ++i) {
        free += p.afterCapture.GetStickState(i) == StickState::Free ? 1 : 0;
      }
      if (p.sticksDrawn >= 30 && p.sticksDrawn <= 100 && free > 0) {
        found.afterCapture.push_back(p.afterCapture);
        found.beforeCapture.push_back(p.beforeCapture);
      }
    }
    return found;
  }();
  return positions;
}

template <typename Impl>
void GiveAway_Fresh(benchmark::State& state) {
  const StickBoard fresh = testing::FreshBoard();
  for (auto _ : state) {
    GiveAwayTable table = Impl::GiveAway(fresh);
    benchmark::DoNotOptimize(table);
  }
}

template <typename Impl>
void ChooseComputerStick_Fresh(benchmark::State& state) {
  const StickBoard fresh = testing::FreshBoard();
  testing::SeededRandom random(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Impl::Choose(fresh, random.Next()));
  }
}

template <typename Impl>
void ChooseComputerStick_MidGame(benchmark::State& state) {
  const std::vector<StickBoard>& positions = MidGamePositions().afterCapture;
  testing::SeededRandom random(1);
  for (auto _ : state) {
    for (const StickBoard& position : positions) {
      benchmark::DoNotOptimize(Impl::Choose(position, random.Next()));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(positions.size()));
}

template <typename Impl>
void ComputerTurn_MidGame(benchmark::State& state) {
  const std::vector<StickBoard>& positions = MidGamePositions().beforeCapture;
  testing::SeededRandom random(1);
  std::vector<double> replies;  // microseconds, one for each reply
  for (auto _ : state) {
    for (const StickBoard& position : positions) {
      const auto start = std::chrono::steady_clock::now();
      Impl::Reply(position, random);
      const std::chrono::duration<double, std::micro> took =
          std::chrono::steady_clock::now() - start;
      replies.push_back(took.count());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(positions.size()));
  std::ranges::sort(replies);
  const auto at = [&](double fraction) {
    return replies.at(static_cast<std::size_t>(fraction * static_cast<double>(replies.size() - 1)));
  };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = replies.back();
}

// The last move drawn, as the next accepted press makes it; adds it to the digest. Returns
// whether a stick is still free.
bool ConfirmLastMove(StickBoard& sticks, std::uint64_t& digest) {
  bool free = false;
  for (int i = 0; i < kSlotCount; ++i) {
    const StickState state = sticks.GetStickState(i);
    if (state == StickState::LastMove) {
      sticks.SetStickState(i, StickState::Drawn);
      digest = digest * 1000003u + static_cast<std::uint64_t>(i);
    }
    free = free || state == StickState::Free;
  }
  return free;
}

// One whole game of the computer against itself, ComputerTurn until no free stick is left, from
// the fresh board with repeatable random numbers; returns a digest of the sticks it chose. Only
// the opponent's own work is timed, alike for the product and the reference.
std::uint64_t PlaySelf(Product) {
  testing::SeededRandom random(2004);
  Position position = testing::PositionOn(testing::FreshBoard());
  std::uint64_t digest = 0;
  while (ConfirmLastMove(position.sticks, digest)) {
    position.player = Player::Yellow;
    PlayComputerTurn(position, random);
  }
  return digest;
}

std::uint64_t PlaySelf(Reference) {
  testing::SeededRandom random(2004);
  reference::Position position;
  position.sticks = testing::FreshBoard();
  std::uint64_t digest = 0;
  while (ConfirmLastMove(position.sticks, digest)) {
    position.player = Player::Yellow;
    reference::ComputerTurn(position, random);
  }
  return digest;
}

template <typename Impl>
void WholeGame_SelfPlay(benchmark::State& state) {
  // Both play the same game, stick for stick.
  if (PlaySelf(Impl{}) != PlaySelf(Product{})) {
    state.SkipWithError("the product and the reference played different games");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlaySelf(Impl{}));
  }
}

BENCHMARK_TEMPLATE(GiveAway_Fresh, Product);
BENCHMARK_TEMPLATE(GiveAway_Fresh, Reference);
BENCHMARK_TEMPLATE(ChooseComputerStick_Fresh, Product);
BENCHMARK_TEMPLATE(ChooseComputerStick_Fresh, Reference);
BENCHMARK_TEMPLATE(ChooseComputerStick_MidGame, Product);
BENCHMARK_TEMPLATE(ChooseComputerStick_MidGame, Reference);
BENCHMARK_TEMPLATE(ComputerTurn_MidGame, Product);
BENCHMARK_TEMPLATE(ComputerTurn_MidGame, Reference);
BENCHMARK_TEMPLATE(WholeGame_SelfPlay, Product)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(WholeGame_SelfPlay, Reference)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelt

BENCHMARK_MAIN();
