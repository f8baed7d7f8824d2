// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "reference_computer.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <utility>

#include "board_fixtures.h"

namespace quelt::reference {

namespace {

std::int16_t& CodeAt(StickCodes& codes, int index) {
  return codes.at(static_cast<std::size_t>(index));
}

std::int16_t CodeAt(const StickCodes& codes, int index) {
  return codes.at(static_cast<std::size_t>(index));
}

// The closed form of CellsBeside, worked out here on its own so that the reference does
// not lean on the board's helper: with q = k div 10, m = k mod 10 and b = 10 m + q, a
// horizontal stick (line q, position m) has the cell (q - 1, m) above it with sides k - 10,
// b + 109, b + 119 and the cell (q, m) below it with k + 10, b + 110, b + 120; a vertical stick
// (line q - 11, position m) has the cell (m, q - 12) on its left with k - 10, b - 12, b - 2 and
// the cell (m, q - 11) on its right with k + 10, b - 11, b - 1.
struct Beside {
  int row;
  int column;
  std::array<int, 3> sides;
};

std::array<Beside, 2> BesideOf(int k) {
  const int q = k / 10;
  const int m = k % 10;
  const int b = 10 * m + q;
  if (k <= 109) {
    return {{{q - 1, m, {k - 10, b + 109, b + 119}}, {q, m, {k + 10, b + 110, b + 120}}}};
  }
  return {{{m, q - 12, {k - 10, b - 12, b - 2}}, {m, q - 11, {k + 10, b - 11, b - 1}}}};
}

bool ThreeSidesDrawn(const StickCodes& codes, const Beside& beside) {
  return CodeAt(codes, beside.sides[0]) == kCodeDrawn &&
         CodeAt(codes, beside.sides[1]) == kCodeDrawn &&
         CodeAt(codes, beside.sides[2]) == kCodeDrawn;
}

}  // namespace

std::array<NeighbourCell, 2> CellsBesideByFormula(StickIndex k) {
  std::array<NeighbourCell, 2> cells{};
  const std::array<Beside, 2> beside = BesideOf(k);
  for (std::size_t i = 0; i < 2; ++i) {
    cells.at(i).cell = {beside.at(i).row, beside.at(i).column};
    cells.at(i).otherSides = beside.at(i).sides;
  }
  return cells;
}

StickCodes ReadStickCodes(const StickBoard& sticks, Stats* stats) {
  StickCodes codes{};
  for (int i = 0; i < kSlotCount; ++i) {
    // Two questions about the slot: whether it is on the board, and whether its stick is drawn.
    const StickState state = sticks.GetStickState(i);
    CodeAt(codes, i) = kCodeFree;
    if (state == StickState::Hidden) CodeAt(codes, i) = kCodeHidden;
    if (state == StickState::Drawn) CodeAt(codes, i) = kCodeDrawn;
    if (stats != nullptr) stats->propertyReads += 2;
  }
  return codes;
}

int ClosingCount(const StickCodes& codes, StickIndex s) {
  const std::array<Beside, 2> beside = BesideOf(s);
  int m = 0;
  if (ThreeSidesDrawn(codes, beside[0])) ++m;
  if (ThreeSidesDrawn(codes, beside[1])) ++m;
  return m;
}

int CapturePass(Position& position) {
  StickCodes codes = ReadStickCodes(position.sticks);
  int& score = position.score.at(static_cast<std::size_t>(Player::Yellow));
  int scans = 0;
  bool changed = true;
  while (changed) {
    changed = false;
    ++scans;
    for (int s = 0; s < kSlotCount; ++s) {
      if (CodeAt(codes, s) != kCodeFree) continue;
      int n = 0;
      for (const Beside& beside : BesideOf(s)) {
        if (ThreeSidesDrawn(codes, beside)) {
          position.claimed.push_back({beside.row, beside.column});
          ++n;
        }
      }
      score += n;
      if (n > 0) {
        position.sticks.SetStickState(s, StickState::Drawn);
        changed = true;
        CodeAt(codes, s) = kCodeDrawn;
      }
    }
  }
  return scans;
}

GiveAwayTable GiveAway(const StickBoard& sticks, Stats* stats) {
  GiveAwayTable entries{};
  // The candidates: every stick on the board that is not drawn.
  for (int i = 0; i < kSlotCount; ++i) {
    entries.at(static_cast<std::size_t>(i)) = 0;
    const StickState state = sticks.GetStickState(i);
    const bool hidden = state == StickState::Hidden;
    const bool drawn = state == StickState::Drawn;
    if (stats != nullptr) stats->propertyReads += 2;
    if (drawn || hidden) entries.at(static_cast<std::size_t>(i)) = 255;
  }
  // A fresh copy of the board for every candidate, drawn there and rescanned until nothing
  // changes; every stick that closes a cell on the way adds the cells it closes.
  for (int c = 0; c < kSlotCount; ++c) {
    if (entries.at(static_cast<std::size_t>(c)) >= 255) continue;
    int count = 0;
    StickCodes codes = ReadStickCodes(sticks, stats);
    CodeAt(codes, c) = kCodeDrawn;
    bool changed = true;
    while (changed) {
      changed = false;
      if (stats != nullptr) ++stats->scans;
      for (int p = 0; p < kSlotCount; ++p) {
        if (CodeAt(codes, p) != kCodeFree) continue;
        const int m = ClosingCount(codes, p);
        count += m;
        if (m > 0) {
          changed = true;
          CodeAt(codes, p) = kCodeDrawn;
        }
      }
    }
    entries.at(static_cast<std::size_t>(c)) = static_cast<std::int16_t>(count);
  }
  return entries;
}

std::int16_t FloorOfProduct(float r, std::int16_t n) {
  if (!(r >= 0.0f && r < 1.0f) || n < 0) {
    throw std::domain_error("FloorOfProduct needs 0 <= r < 1 and n >= 0");
  }
  // r = mantissa * 2^(exponent - 24) exactly, with an integer mantissa below 2^24.
  int exponent = 0;
  const float fraction = std::frexp(r, &exponent);
  const auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 24));
  const int shift = 24 - exponent;  // at least 24, since r < 1
  if (shift >= 64) return 0;
  // Below n, which is a 16-bit number.
  return static_cast<std::int16_t>((mantissa * static_cast<unsigned long long>(n)) >> shift);
}

Pick PickFromGiveAway(const GiveAwayTable& giveAway, float r) {
  Pick pick;
  pick.r = r;
  // The smallest entry, from 255 down.
  pick.smallest = 255;
  for (std::int16_t entry : giveAway) {
    if (entry < pick.smallest) pick.smallest = entry;
  }
  // How many entries equal it.
  pick.n = 0;
  for (std::int16_t entry : giveAway) {
    if (entry == pick.smallest) ++pick.n;
  }
  // The rank of the chosen one among them, from r (drawn by the caller).
  pick.k = static_cast<std::int16_t>(FloorOfProduct(r, pick.n) + 1);
  // The walk to the k-th of them in index order.
  std::int16_t seen = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    if (giveAway.at(static_cast<std::size_t>(i)) == pick.smallest) ++seen;
    if (seen == pick.k) {
      pick.chosen = i;
      break;
    }
  }
  if (pick.chosen < 0) throw std::logic_error("the walk did not stop on an entry");
  // The caller draws only an entry below 255.
  pick.drawsStick = giveAway.at(static_cast<std::size_t>(pick.chosen)) < 255;
  return pick;
}

Pick ChooseComputerStick(StickBoard& sticks, float r, GiveAwayTable* giveAway) {
  const GiveAwayTable entries = GiveAway(sticks);
  const Pick pick = PickFromGiveAway(entries, r);
  if (pick.drawsStick) sticks.SetStickState(pick.chosen, StickState::LastMove);
  if (giveAway != nullptr) *giveAway = entries;
  return pick;
}

void ComputerTurn(Position& position, RandomSource& random, TurnRecord* record) {
  const int scans = CapturePass(position);
  const StickBoard afterCapture = position.sticks;
  GiveAwayTable giveAway{};
  const Pick pick = ChooseComputerStick(position.sticks, random.Next(), &giveAway);
  position.player = Player::Blue;
  if (record != nullptr) {
    record->scans = scans;
    record->afterCapture = afterCapture;
    record->giveAway = giveAway;
    record->pick = pick;
  }
}

std::vector<Cell> CaptureOnBoard(StickBoard& sticks) {
  Position position{sticks, {}, Player::Yellow, {}};
  CapturePass(position);
  sticks = position.sticks;
  return std::move(position.claimed);
}

namespace {

// The free sticks, in index order.
std::vector<StickIndex> FreeOn(const StickBoard& sticks) {
  std::vector<StickIndex> free;
  free.reserve(132);
  for (int i = 0; i < kSlotCount; ++i) {
    if (sticks.GetStickState(i) == StickState::Free) free.push_back(i);
  }
  return free;
}

// The number of sides of the cells beside s that are drawn, per cell.
std::array<int, 2> DrawnBeside(const StickBoard& sticks, StickIndex s) {
  std::array<int, 2> drawn{};
  const std::array<Beside, 2> beside = BesideOf(s);
  for (std::size_t i = 0; i < 2; ++i) {
    for (int side : beside.at(i).sides) {
      drawn.at(i) += sticks.GetStickState(side) == StickState::Drawn ? 1 : 0;
    }
  }
  return drawn;
}

// The player's closing test: the cells beside s whose three other sides are drawn.
int ClosedByPress(const StickBoard& sticks, StickIndex s) {
  const std::array<int, 2> drawn = DrawnBeside(sticks, s);
  return (drawn[0] == 3 ? 1 : 0) + (drawn[1] == 3 ? 1 : 0);
}

// How many cells beside the free stick s would have three drawn sides once s is drawn.
int SidesGiven(const StickBoard& sticks, StickIndex s) {
  const std::array<int, 2> drawn = DrawnBeside(sticks, s);
  return (drawn[0] == 2 ? 1 : 0) + (drawn[1] == 2 ? 1 : 0);
}

// Uniform in 0 to bound - 1, spelled out so that the positions are the same on every library.
std::uint32_t Below(std::mt19937& rng, std::uint32_t bound) {
  return static_cast<std::uint32_t>(rng()) % bound;
}

// Records the board before the capture pass, runs the pass on it, records the result.
void TakePosition(StickBoard& sticks, PlayedPosition& position) {
  position.beforeCapture = sticks;
  position.sticksDrawn = 132 - static_cast<int>(FreeOn(sticks).size());
  CaptureOnBoard(sticks);
  position.afterCapture = sticks;
}

}  // namespace

PlayedPosition MakePlayedPosition(std::uint32_t seed) {
  std::mt19937 rng(seed);
  PlayedPosition position;
  StickBoard sticks = testing::FreshBoard();
  const auto target = static_cast<int>(Below(rng, 133));

  if (seed % 4 == 2) {
    // Careful players: mostly take a cell when one can be closed, otherwise avoid giving a cell
    // its third side while they can.
    for (int drawn = 0; drawn < target; ++drawn) {
      const std::vector<StickIndex> free = FreeOn(sticks);
      if (free.empty()) break;
      std::vector<StickIndex> closing, safe;
      for (StickIndex s : free) {
        if (ClosedByPress(sticks, s) > 0) closing.push_back(s);
        if (SidesGiven(sticks, s) == 0) safe.push_back(s);
      }
      const std::vector<StickIndex>& from =
          !closing.empty() && Below(rng, 4) != 0 ? closing : (!safe.empty() ? safe : free);
      sticks.SetStickState(from.at(Below(rng, static_cast<std::uint32_t>(from.size()))),
                           StickState::Drawn);
    }
    TakePosition(sticks, position);
    return position;
  }

  if (seed % 2 == 0) {
    std::vector<StickIndex> order = FreeOn(sticks);
    for (std::size_t i = order.size(); i > 1; --i) {
      std::swap(order.at(i - 1), order.at(Below(rng, static_cast<std::uint32_t>(i))));
    }
    for (int i = 0; i < target; ++i) {
      sticks.SetStickState(order.at(static_cast<std::size_t>(i)), StickState::Drawn);
    }
    TakePosition(sticks, position);
    return position;
  }

  position.fromComputerGame = true;
  const bool yellowFirst = Below(rng, 2) == 1;
  const bool greedy = Below(rng, 2) == 1;
  bool blueToMove = !yellowFirst;
  for (;;) {
    if (blueToMove) {
      sticks = testing::Confirmed(sticks);
      const std::vector<StickIndex> free = FreeOn(sticks);
      if (free.empty()) break;  // Blue drew the last stick: keep the last computer turn
      StickIndex press = free.at(Below(rng, static_cast<std::uint32_t>(free.size())));
      if (greedy) {
        for (StickIndex s : free) {
          if (ClosedByPress(sticks, s) > 0) {
            press = s;
            break;
          }
        }
      }
      sticks.SetStickState(press, StickState::Drawn);
      if (ClosedByPress(sticks, press) == 0) blueToMove = false;
      continue;
    }
    TakePosition(sticks, position);
    if (position.sticksDrawn >= target) break;
    // The product's pick, found cheaply while a stick gives nothing away: on a board with no
    // closable cell a stick counts 0 exactly when it gives no cell its third side, so the k-th of
    // those is the k-th smallest entry.
    const float r = UnitFloatFromBits(rng());
    std::vector<StickIndex> safe;
    for (StickIndex s : FreeOn(sticks)) {
      if (SidesGiven(sticks, s) == 0) safe.push_back(s);
    }
    const StickIndex chosen = !safe.empty()
                                  ? safe.at(static_cast<std::size_t>(
                                        FloorOfProduct(r, static_cast<std::int16_t>(safe.size()))))
                                  : quelt::PickFromGiveAway(quelt::ComputeGiveAway(sticks), r);
    if (chosen < 0) break;
    sticks.SetStickState(chosen, StickState::LastMove);
    blueToMove = true;
  }
  return position;
}

}  // namespace quelt::reference
