// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "reference_computer.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include "board/int16.h"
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

// The token of cell (r, c) is painted at (34 c + 10, 34 r + 10).
Pixel TokenAt(const Beside& beside) {
  return {static_cast<std::int16_t>(34 * beside.column + 10),
          static_cast<std::int16_t>(34 * beside.row + 10)};
}

}  // namespace

std::array<NeighbourCell, 2> CellsBesideByFormula(StickIndex k) {
  std::array<NeighbourCell, 2> cells{};
  const std::array<Beside, 2> beside = BesideOf(k);
  for (std::size_t i = 0; i < 2; ++i) {
    cells.at(i).cell = {To16(beside.at(i).row), To16(beside.at(i).column)};
    for (std::size_t j = 0; j < 3; ++j)
      cells.at(i).otherSides.at(j) = To16(beside.at(i).sides.at(j));
  }
  return cells;
}

StickCodes ReadStickCodes(const StickBoard& sticks, Stats* stats) {
  StickCodes codes{};
  for (int i = 0; i < kSlotCount; ++i) {
    const Slot& slot = sticks.slot(i);
    CodeAt(codes, i) = kCodeFree;
    if (!slot.visible) CodeAt(codes, i) = kCodeHidden;
    if (slot.colour == kBlack) CodeAt(codes, i) = kCodeDrawn;
    if (stats != nullptr) stats->propertyReads += 2;
  }
  return codes;
}

std::int16_t ClosingCount(const StickCodes& codes, StickIndex s) {
  const std::array<Beside, 2> beside = BesideOf(s);
  std::int16_t m = 0;
  if (ThreeSidesDrawn(codes, beside[0])) m = Add16(m, 1);
  if (ThreeSidesDrawn(codes, beside[1])) m = Add16(m, 1);
  return m;
}

int CapturePass(Position& position, WindowPort& window) {
  StickCodes codes = ReadStickCodes(position.sticks);
  std::int16_t& score = position.score.at(kYellow);
  int scans = 0;
  bool changed = true;
  while (changed) {
    changed = false;
    ++scans;
    for (int s = 0; s < kSlotCount; ++s) {
      if (CodeAt(codes, s) != kCodeFree) continue;
      const std::array<Beside, 2> beside = BesideOf(s);
      std::int16_t n = 0;
      if (ThreeSidesDrawn(codes, beside[0])) {
        window.PaintToken(kYellow, TokenAt(beside[0]));
        n = 1;
      }
      if (ThreeSidesDrawn(codes, beside[1])) {
        window.PaintToken(kYellow, TokenAt(beside[1]));
        n = Add16(n, 1);
      }
      score = Add16(score, n);
      window.SetScoreText(kYellow, std::to_string(score));
      if (n > 0) {
        position.sticks.slot(s).colour = kBlack;
        changed = true;
        CodeAt(codes, s) = kCodeDrawn;
      }
    }
  }
  return scans;
}

GiveAwayTable GiveAway(const StickBoard& sticks, Stats* stats) {
  GiveAwayTable entries{};
  // Step 1: candidates.
  for (int i = 0; i < kSlotCount; ++i) {
    entries.at(static_cast<std::size_t>(i)) = 0;
    const Slot& slot = sticks.slot(i);
    const bool visible = slot.visible;
    const ColourWord colour = slot.colour;
    if (stats != nullptr) stats->propertyReads += 2;
    if (colour == kBlack || !visible) entries.at(static_cast<std::size_t>(i)) = 255;
  }
  // Step 2: a fresh copy of the board for every candidate, rescanned until nothing changes.
  for (int c = 0; c < kSlotCount; ++c) {
    if (entries.at(static_cast<std::size_t>(c)) >= 255) continue;
    std::int16_t count = 0;
    StickCodes codes = ReadStickCodes(sticks, stats);
    CodeAt(codes, c) = kCodeDrawn;
    bool changed = true;
    while (changed) {
      changed = false;
      if (stats != nullptr) ++stats->scans;
      for (int p = 0; p < kSlotCount; ++p) {
        if (CodeAt(codes, p) != kCodeFree) continue;
        const std::int16_t m = ClosingCount(codes, static_cast<StickIndex>(p));
        count = Add16(count, m);
        if (m > 0) {
          changed = true;
          CodeAt(codes, p) = kCodeDrawn;
        }
      }
    }
    entries.at(static_cast<std::size_t>(c)) = count;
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
  return To16(static_cast<long long>((mantissa * static_cast<unsigned long long>(n)) >> shift));
}

Pick PickFromGiveAway(const GiveAwayTable& giveAway, float r) {
  Pick pick;
  pick.r = r;
  // Step 3.
  pick.smallest = 255;
  for (std::int16_t entry : giveAway) {
    if (entry < pick.smallest) pick.smallest = entry;
  }
  // Step 4.
  pick.n = 0;
  for (std::int16_t entry : giveAway) {
    if (entry == pick.smallest) pick.n = Add16(pick.n, 1);
  }
  // Step 5 (r drawn by the caller).
  pick.k = Add16(FloorOfProduct(r, pick.n), 1);
  // Step 6.
  std::int16_t seen = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    if (giveAway.at(static_cast<std::size_t>(i)) == pick.smallest) seen = Add16(seen, 1);
    if (seen == pick.k) {
      pick.chosen = static_cast<StickIndex>(i);
      break;
    }
  }
  if (pick.chosen < 0) throw std::logic_error("the walk did not stop on an entry");
  // Step 7 is the caller's: draw only an entry below 255.
  pick.drawsStick = giveAway.at(static_cast<std::size_t>(pick.chosen)) < 255;
  return pick;
}

Pick ChooseComputerStick(StickBoard& sticks, float r, GiveAwayTable* giveAway) {
  const GiveAwayTable entries = GiveAway(sticks);
  const Pick pick = PickFromGiveAway(entries, r);
  if (pick.drawsStick) sticks.slot(pick.chosen).colour = kRed;
  if (giveAway != nullptr) *giveAway = entries;
  return pick;
}

void ComputerTurn(Position& position, WindowPort& window, RandomSource& random,
                  TurnRecord* record) {
  const int scans = CapturePass(position, window);
  const StickBoard afterCapture = position.sticks;
  GiveAwayTable giveAway{};
  const Pick pick = ChooseComputerStick(position.sticks, random.Next(), &giveAway);
  position.player = kBlue;
  window.SetIndicatorPicture(kBlue);
  window.SticksChanged();
  if (record != nullptr) {
    record->scans = scans;
    record->afterCapture = afterCapture;
    record->giveAway = giveAway;
    record->pick = pick;
  }
}

std::vector<Cell> CaptureOnBoard(StickBoard& sticks) {
  StickCodes codes = ReadStickCodes(sticks);
  std::vector<Cell> claimed;
  bool changed = true;
  while (changed) {
    changed = false;
    for (int s = 0; s < kSlotCount; ++s) {
      if (CodeAt(codes, s) != kCodeFree) continue;
      int n = 0;
      for (const Beside& cell : BesideOf(s)) {
        if (ThreeSidesDrawn(codes, cell)) {
          claimed.push_back(
              {static_cast<std::int16_t>(cell.row), static_cast<std::int16_t>(cell.column)});
          ++n;
        }
      }
      if (n > 0) {
        sticks.slot(s).colour = kBlack;
        changed = true;
        CodeAt(codes, s) = kCodeDrawn;
      }
    }
  }
  return claimed;
}

namespace {

// The sticks' colours during a simulated game, kept apart from the slots so that making
// positions stays cheap next to the work on them.
class Sketch {
 public:
  explicit Sketch(const StickBoard& sticks) { ReadFrom(sticks); }

  void ReadFrom(const StickBoard& sticks) {
    for (std::size_t i = 0; i < kSlotCount; ++i) {
      const Slot& slot = sticks.slot(static_cast<int>(i));
      visible_.at(i) = slot.visible;
      colour_.at(i) = slot.colour;
    }
  }
  void WriteTo(StickBoard& sticks) const {
    for (std::size_t i = 0; i < kSlotCount; ++i) {
      sticks.slot(static_cast<int>(i)).colour = colour_.at(i);
    }
  }

  ColourWord Colour(int i) const { return colour_.at(static_cast<std::size_t>(i)); }
  void SetColour(int i, ColourWord colour) { colour_.at(static_cast<std::size_t>(i)) = colour; }

  std::vector<StickIndex> FreeSticks() const {
    std::vector<StickIndex> free;
    free.reserve(132);
    for (std::size_t i = 0; i < kSlotCount; ++i) {
      if (visible_.at(i) && colour_.at(i) != kBlack && colour_.at(i) != kRed) {
        free.push_back(static_cast<StickIndex>(i));
      }
    }
    return free;
  }

  void ConfirmRed() {
    for (ColourWord& colour : colour_) {
      if (colour == kRed) colour = kBlack;
    }
  }

  // The player's closing test: the cells beside s whose three other sides are black.
  int ClosedByPress(StickIndex s) const {
    int closed = 0;
    for (const Beside& beside : BesideOf(s)) {
      bool allBlack = true;
      for (int side : beside.sides) allBlack = allBlack && Colour(side) == kBlack;
      closed += allBlack ? 1 : 0;
    }
    return closed;
  }

  // How many cells beside the free stick s would have three drawn sides once s is drawn.
  int SidesGiven(StickIndex s) const {
    int given = 0;
    for (const Beside& beside : BesideOf(s)) {
      int black = 0;
      for (int side : beside.sides) black += Colour(side) == kBlack ? 1 : 0;
      given += black == 2 ? 1 : 0;
    }
    return given;
  }

 private:
  std::array<bool, kSlotCount> visible_{};
  std::array<ColourWord, kSlotCount> colour_{};
};

// Uniform in 0 to bound - 1, spelled out so that the positions are the same on every library.
std::uint32_t Below(std::mt19937& rng, std::uint32_t bound) {
  return static_cast<std::uint32_t>(rng()) % bound;
}

// Records the sketch as the board before the capture pass, runs the pass, records the result.
void TakePosition(Sketch& sketch, StickBoard& sticks, PlayedPosition& position) {
  sketch.WriteTo(sticks);
  position.beforeCapture = sticks;
  position.sticksDrawn = 132 - static_cast<int>(sketch.FreeSticks().size());
  CaptureOnBoard(sticks);
  position.afterCapture = sticks;
  sketch.ReadFrom(sticks);
}

}  // namespace

PlayedPosition MakePlayedPosition(std::uint32_t seed) {
  std::mt19937 rng(seed);
  PlayedPosition position;
  StickBoard sticks = testing::FreshBoard();
  Sketch sketch(sticks);
  const auto target = static_cast<int>(Below(rng, 133));

  if (seed % 4 == 2) {
    // Careful players: mostly take a cell when one can be closed, otherwise avoid giving a cell
    // its third side while they can.
    for (int drawn = 0; drawn < target; ++drawn) {
      const std::vector<StickIndex> free = sketch.FreeSticks();
      if (free.empty()) break;
      std::vector<StickIndex> closing, safe;
      for (StickIndex s : free) {
        if (sketch.ClosedByPress(s) > 0) closing.push_back(s);
        if (sketch.SidesGiven(s) == 0) safe.push_back(s);
      }
      const std::vector<StickIndex>& from =
          !closing.empty() && Below(rng, 4) != 0 ? closing : (!safe.empty() ? safe : free);
      sketch.SetColour(from.at(Below(rng, static_cast<std::uint32_t>(from.size()))), kBlack);
    }
    TakePosition(sketch, sticks, position);
    return position;
  }

  if (seed % 2 == 0) {
    std::vector<StickIndex> order = sketch.FreeSticks();
    for (std::size_t i = order.size(); i > 1; --i) {
      std::swap(order[i - 1], order[Below(rng, static_cast<std::uint32_t>(i))]);
    }
    for (int i = 0; i < target; ++i) sketch.SetColour(order.at(static_cast<std::size_t>(i)), 0);
    TakePosition(sketch, sticks, position);
    return position;
  }

  position.fromComputerGame = true;
  const bool yellowFirst = Below(rng, 2) == 1;
  const bool greedy = Below(rng, 2) == 1;
  bool blueToMove = !yellowFirst;
  for (;;) {
    if (blueToMove) {
      sketch.ConfirmRed();
      const std::vector<StickIndex> free = sketch.FreeSticks();
      if (free.empty()) break;  // Blue drew the last stick: keep the last computer turn
      StickIndex press = free.at(Below(rng, static_cast<std::uint32_t>(free.size())));
      if (greedy) {
        for (StickIndex s : free) {
          if (sketch.ClosedByPress(s) > 0) {
            press = s;
            break;
          }
        }
      }
      sketch.SetColour(press, kBlack);
      if (sketch.ClosedByPress(press) == 0) blueToMove = false;
      continue;
    }
    TakePosition(sketch, sticks, position);
    if (position.sticksDrawn >= target) break;
    // The product's pick, found cheaply while a stick gives nothing away: on a board with no
    // closable cell a stick counts 0 exactly when it gives no cell its third side, so the k-th of
    // those is the k-th smallest entry.
    const float r = UnitFloatFromBits(rng());
    std::vector<StickIndex> safe;
    for (StickIndex s : sketch.FreeSticks()) {
      if (sketch.SidesGiven(s) == 0) safe.push_back(s);
    }
    const StickIndex chosen = !safe.empty()
                                  ? safe.at(static_cast<std::size_t>(FloorOfProduct(
                                        r, To16(static_cast<long long>(safe.size())))))
                                  : quelt::PickFromGiveAway(quelt::ComputeGiveAway(sticks), r);
    if (chosen < 0) break;
    sketch.SetColour(chosen, kRed);
    blueToMove = true;
  }
  return position;
}

}  // namespace quelt::reference
