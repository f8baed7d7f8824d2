// The computer opponent, product against the literal reference, side by side in one run:
//   GiveAway_Fresh           the give-away table of the fresh board
//   ChooseComputerStick_*    the whole stick choice (table, one random number, the red stick) on
//                            the fresh board and on 64 mid-game positions per iteration
//   WholeGame_SelfPlay       one whole game of the computer against itself: ComputerTurn until no
//                            free stick is left, the red stick confirmed between turns
// Run, for example:
//   build/bench/computer_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// and in a Release build as well (README, Measuring): the literal method gains more from -O3.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/random_source.h"
#include "board/window_port.h"
#include "computer/computer_turn.h"
#include "reference_computer.h"

namespace quelt {
namespace {

// A window that does nothing, so that only the opponent's own work is timed.
class NullWindow final : public WindowPort {
 public:
  void Beep() override {}
  void SetBoardEnabled(bool) override {}
  void SetBoardVisible(bool) override {}
  void ResetBoardPicture() override {}
  void PaintToken(std::int16_t, Pixel) override {}
  void SticksChanged() override {}
  void SetScoreText(std::int16_t, const std::string&) override {}
  void SetIndicatorPicture(std::int16_t) override {}
  void SetIndicatorVisible(bool) override {}
  void SetContinueVisible(bool) override {}
  void SetMenuEnabled(Menu, bool) override {}
  void LayOutHelpLabel() override {}
  void HidePictureHolders() override {}
  void LayOutHelpPanel() override {}
  void SetHelpPanelVisible(bool) override {}
  bool OpponentIsComputer() const override { return true; }
  bool FirstPlayerChecked(std::int16_t item) const override { return item == 1; }
};

struct Product {
  static GiveAwayTable GiveAway(const StickBoard& sticks) { return ComputeGiveAway(sticks); }
  static void Choose(Game& game) { ChooseComputerStick(game); }
  static void Turn(Game& game) { ComputerTurn(game); }
};

struct Reference {
  static GiveAwayTable GiveAway(const StickBoard& sticks) { return reference::GiveAway(sticks); }
  static void Choose(Game& game) { reference::ChooseComputerStick(game); }
  static void Turn(Game& game) { reference::ComputerTurn(game); }
};

// 64 positions of games in progress, as ChooseComputerStick sees them: 30 to 100 sticks drawn
// and at least one free stick.
const std::vector<StickBoard>& MidGamePositions() {
  static const std::vector<StickBoard> positions = [] {
    std::vector<StickBoard> found;
    for (std::uint32_t seed = 1; found.size() < 64; ++seed) {
      const reference::PlayedPosition p = reference::MakePlayedPosition(seed);
      int free = 0;
      for (int i = 0; i < kSlotCount; ++i) {
        free += p.afterCapture.GetStickState(i) == StickState::Free ? 1 : 0;
      }
      if (p.sticksDrawn >= 30 && p.sticksDrawn <= 100 && free > 0) found.push_back(p.afterCapture);
    }
    return found;
  }();
  return positions;
}

// A game against the computer on a silent window, with repeatable random numbers.
struct BenchGame {
  NullWindow window;
  TimeSeededRandom random;
  Game game{window, random};

  BenchGame() {
    game.Form_Load();
    random.Seed(1);
  }
};

template <typename Impl>
void GiveAway_Fresh(benchmark::State& state) {
  const StickBoard fresh = reference::FreshBoard();
  for (auto _ : state) {
    GiveAwayTable table = Impl::GiveAway(fresh);
    benchmark::DoNotOptimize(table);
  }
}

template <typename Impl>
void ChooseComputerStick_Fresh(benchmark::State& state) {
  BenchGame bench;
  Game& game = bench.game;
  const StickBoard fresh = game.sticks();
  for (auto _ : state) {
    Impl::Choose(game);
    benchmark::ClobberMemory();
    game.sticks() = fresh;  // take the red stick back
  }
}

template <typename Impl>
void ChooseComputerStick_MidGame(benchmark::State& state) {
  BenchGame bench;
  Game& game = bench.game;
  const std::vector<StickBoard>& positions = MidGamePositions();
  for (auto _ : state) {
    for (const StickBoard& position : positions) {
      game.sticks() = position;
      Impl::Choose(game);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(positions.size()));
}

// Plays one whole game of the computer against itself; returns a digest of the sticks it chose.
template <typename Impl>
std::uint64_t PlaySelf(Game& game, TimeSeededRandom& random) {
  game.Form_Load();
  random.Seed(2004);
  std::uint64_t digest = 0;
  for (;;) {
    bool free = false;
    for (int i = 0; i < kSlotCount; ++i) {
      Slot& s = game.sticks().slot(i);
      if (s.colour == kRed) {
        s.colour = kBlack;  // what the next accepted press does
        digest = digest * 1000003u + static_cast<std::uint64_t>(i);
      }
      free = free || (s.visible && s.colour != kBlack);
    }
    if (!free) break;
    game.SetPlayer(kYellow);
    Impl::Turn(game);
  }
  return digest;
}

template <typename Impl>
void WholeGame_SelfPlay(benchmark::State& state) {
  BenchGame bench;
  {
    // Both play the same game, stick for stick.
    BenchGame other;
    if (PlaySelf<Impl>(bench.game, bench.random) != PlaySelf<Product>(other.game, other.random)) {
      state.SkipWithError("the product and the reference played different games");
      return;
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlaySelf<Impl>(bench.game, bench.random));
  }
}

BENCHMARK_TEMPLATE(GiveAway_Fresh, Product);
BENCHMARK_TEMPLATE(GiveAway_Fresh, Reference);
BENCHMARK_TEMPLATE(ChooseComputerStick_Fresh, Product);
BENCHMARK_TEMPLATE(ChooseComputerStick_Fresh, Reference);
BENCHMARK_TEMPLATE(ChooseComputerStick_MidGame, Product);
BENCHMARK_TEMPLATE(ChooseComputerStick_MidGame, Reference);
BENCHMARK_TEMPLATE(WholeGame_SelfPlay, Product)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(WholeGame_SelfPlay, Reference)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelt

BENCHMARK_MAIN();
