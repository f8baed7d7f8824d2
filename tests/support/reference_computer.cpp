#include "reference_computer.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include "board/int16.h"

namespace quelt::reference {

namespace {

std::int16_t& CodeAt(StickCodes& codes, int index) {
  return codes.at(static_cast<std::size_t>(index));
}

std::int16_t CodeAt(const StickCodes& codes, int index) {
  return codes.at(static_cast<std::size_t>(index));
}

bool ThreeSidesDrawn(const StickCodes& codes, const NeighbourCell& beside) {
  return CodeAt(codes, beside.otherSides[0]) == kCodeDrawn &&
         CodeAt(codes, beside.otherSides[1]) == kCodeDrawn &&
         CodeAt(codes, beside.otherSides[2]) == kCodeDrawn;
}

}  // namespace

StickCodes ReadStickCodes(const StickBoard& sticks, Stats* stats) {
  StickCodes codes{};
  for (int i = 0; i < kSlotCount; ++i) {
    CodeAt(codes, i) = kCodeFree;
    if (!sticks.slot(i).visible) CodeAt(codes, i) = kCodeHidden;
    if (sticks.slot(i).colour == kBlack) CodeAt(codes, i) = kCodeDrawn;
    if (stats != nullptr) stats->propertyReads += 2;
  }
  return codes;
}

std::int16_t ClosingCount(const StickCodes& codes, StickIndex s) {
  const std::array<NeighbourCell, 2> beside = CellsBeside(s);
  std::int16_t m = 0;
  if (ThreeSidesDrawn(codes, beside[0])) m = Add16(m, 1);
  if (ThreeSidesDrawn(codes, beside[1])) m = Add16(m, 1);
  return m;
}

int CapturePass(Game& game) {
  StickCodes codes = ReadStickCodes(game.sticks());
  int scans = 0;
  bool changed = true;
  while (changed) {
    changed = false;
    ++scans;
    for (int s = 0; s < kSlotCount; ++s) {
      if (CodeAt(codes, s) != kCodeFree) continue;
      const std::array<NeighbourCell, 2> beside = CellsBeside(static_cast<StickIndex>(s));
      std::int16_t n = 0;
      if (ThreeSidesDrawn(codes, beside[0])) {
        game.window().PaintToken(kYellow, TokenPosition(beside[0].cell));
        n = 1;
      }
      if (ThreeSidesDrawn(codes, beside[1])) {
        game.window().PaintToken(kYellow, TokenPosition(beside[1].cell));
        n = Add16(n, 1);
      }
      game.AddToScore(kYellow, n);
      game.window().SetScoreText(kYellow, std::to_string(game.Score(kYellow)));
      if (n > 0) {
        game.sticks().slot(s).colour = kBlack;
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
    const bool visible = sticks.slot(i).visible;
    const ColourWord colour = sticks.slot(i).colour;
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

Pick ChooseComputerStick(Game& game, GiveAwayTable* giveAway) {
  const GiveAwayTable entries = GiveAway(game.sticks());
  const float r = game.random().Next();
  const Pick pick = PickFromGiveAway(entries, r);
  if (pick.drawsStick) game.sticks().slot(pick.chosen).colour = kRed;
  if (giveAway != nullptr) *giveAway = entries;
  return pick;
}

Pick ChooseComputerStick(Game& game) { return ChooseComputerStick(game, nullptr); }

void ComputerTurn(Game& game, TurnRecord* record) {
  const int scans = CapturePass(game);
  const StickBoard afterCapture = game.sticks();
  GiveAwayTable giveAway{};
  const Pick pick = reference::ChooseComputerStick(game, &giveAway);
  game.SetPlayer(kBlue);
  game.window().SetIndicatorPicture(kBlue);
  game.window().SticksChanged();
  if (record != nullptr) {
    record->scans = scans;
    record->afterCapture = afterCapture;
    record->giveAway = giveAway;
    record->pick = pick;
  }
}

StickBoard FreshBoard() {
  StickBoard sticks;
  sticks.PrepareSlots();
  sticks.LayOutOctagon();
  return sticks;
}

std::vector<Cell> CaptureOnBoard(StickBoard& sticks) {
  StickCodes codes = ReadStickCodes(sticks);
  std::vector<Cell> claimed;
  bool changed = true;
  while (changed) {
    changed = false;
    for (int s = 0; s < kSlotCount; ++s) {
      if (CodeAt(codes, s) != kCodeFree) continue;
      const std::array<NeighbourCell, 2> beside = CellsBeside(static_cast<StickIndex>(s));
      int n = 0;
      for (const NeighbourCell& cell : beside) {
        if (ThreeSidesDrawn(codes, cell)) {
          claimed.push_back(cell.cell);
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

std::vector<StickIndex> FreeSticks(const StickBoard& sticks) {
  std::vector<StickIndex> free;
  for (int i = 0; i < kSlotCount; ++i) {
    if (sticks.GetStickState(i) == StickState::Free) free.push_back(static_cast<StickIndex>(i));
  }
  return free;
}

// The player's closing test of Part 1.2: the cells beside s whose three other sides are black.
int ClosedByPress(const StickBoard& sticks, StickIndex s) {
  int closed = 0;
  for (const NeighbourCell& beside : CellsBeside(s)) {
    bool allBlack = true;
    for (StickIndex side : beside.otherSides) allBlack = allBlack && sticks.slot(side).colour == 0;
    closed += allBlack ? 1 : 0;
  }
  return closed;
}

// How many cells beside the free stick s would have three drawn sides once s is drawn.
int SidesGiven(const StickBoard& sticks, StickIndex s) {
  int given = 0;
  for (const NeighbourCell& beside : CellsBeside(s)) {
    int black = 0;
    for (StickIndex side : beside.otherSides) black += sticks.slot(side).colour == 0 ? 1 : 0;
    given += black == 2 ? 1 : 0;
  }
  return given;
}

// Uniform in 0 to bound - 1, spelled out so that the positions are the same on every library.
std::uint32_t Below(std::mt19937& rng, std::uint32_t bound) {
  return static_cast<std::uint32_t>(rng()) % bound;
}

}  // namespace

PlayedPosition MakePlayedPosition(std::uint32_t seed) {
  std::mt19937 rng(seed);
  PlayedPosition position;
  StickBoard sticks = FreshBoard();
  const auto target = static_cast<int>(Below(rng, 133));

  if (seed % 4 == 2) {
    // Careful players: mostly take a cell when one can be closed, otherwise avoid giving a cell
    // its third side while they can.
    for (int drawn = 0; drawn < target; ++drawn) {
      const std::vector<StickIndex> free = FreeSticks(sticks);
      if (free.empty()) break;
      std::vector<StickIndex> closing, safe;
      for (StickIndex s : free) {
        if (ClosedByPress(sticks, s) > 0) closing.push_back(s);
        if (SidesGiven(sticks, s) == 0) safe.push_back(s);
      }
      const std::vector<StickIndex>& from =
          !closing.empty() && Below(rng, 4) != 0 ? closing : (!safe.empty() ? safe : free);
      sticks.slot(from.at(Below(rng, static_cast<std::uint32_t>(from.size())))).colour = kBlack;
    }
    position.beforeCapture = sticks;
    position.sticksDrawn = 132 - static_cast<int>(FreeSticks(sticks).size());
    CaptureOnBoard(sticks);
    position.afterCapture = sticks;
    return position;
  }

  if (seed % 2 == 0) {
    std::vector<StickIndex> order = FreeSticks(sticks);
    for (std::size_t i = order.size(); i > 1; --i) {
      std::swap(order[i - 1], order[Below(rng, static_cast<std::uint32_t>(i))]);
    }
    for (int i = 0; i < target; ++i) sticks.slot(order.at(static_cast<std::size_t>(i))).colour = 0;
    position.beforeCapture = sticks;
    position.sticksDrawn = target;
    CaptureOnBoard(sticks);
    position.afterCapture = sticks;
    return position;
  }

  position.fromComputerGame = true;
  const bool yellowFirst = Below(rng, 2) == 1;
  const bool greedy = Below(rng, 2) == 1;
  bool blueToMove = !yellowFirst;
  for (;;) {
    if (blueToMove) {
      for (int i = 0; i < kSlotCount; ++i) {
        if (sticks.slot(i).colour == kRed) sticks.slot(i).colour = kBlack;
      }
      const std::vector<StickIndex> free = FreeSticks(sticks);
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
      sticks.slot(press).colour = kBlack;
      if (ClosedByPress(sticks, press) == 0) blueToMove = false;
      continue;
    }
    position.beforeCapture = sticks;
    position.sticksDrawn = 132 - static_cast<int>(FreeSticks(sticks).size());
    CaptureOnBoard(sticks);
    position.afterCapture = sticks;
    if (position.sticksDrawn >= target) break;
    const StickIndex chosen =
        quelt::PickFromGiveAway(quelt::ComputeGiveAway(sticks), UnitFloatFromBits(rng()));
    if (chosen < 0) break;
    sticks.slot(chosen).colour = kRed;
    blueToMove = true;
  }
  return position;
}

}  // namespace quelt::reference
