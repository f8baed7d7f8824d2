// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "computer/stick_choice.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelt {

namespace {

bool IsFree(const StickBoard& sticks, StickIndex s) {
  return sticks.GetStickState(s) == StickState::Free;
}

// The one free side left to a cell beside a stick, when its two other sides are drawn: drawing
// it closes the cell.
std::optional<StickIndex> LastFreeSide(const StickBoard& sticks, const NeighbourCell& beside) {
  std::optional<StickIndex> free;
  int drawn = 0;
  for (StickIndex side : beside.otherSides) {
    const StickState state = sticks.GetStickState(side);
    if (state == StickState::Drawn) ++drawn;
    if (state == StickState::Free) free = side;
  }
  return drawn == 2 ? free : std::nullopt;
}

// Draws the free stick s on the working board; then, for each cell beside it left with one free
// side, draws that side too, claiming the cells it closes, and so on from there. Returns the
// cells claimed. Only a cell beside a stick just drawn can become closable.
int DrawAndClaimOn(StickBoard& sticks, StickIndex s) {
  sticks.SetStickState(s, StickState::Drawn);
  int claimed = 0;
  for (const NeighbourCell& beside : CellsBeside(s)) {
    if (const std::optional<StickIndex> last = LastFreeSide(sticks, beside)) {
      claimed += ClosingCount(sticks, *last) + DrawAndClaimOn(sticks, *last);
    }
  }
  return claimed;
}

}  // namespace

int ClosingCount(const StickBoard& sticks, StickIndex s) {
  const std::array<NeighbourCell, 2> beside = CellsBeside(s);
  return static_cast<int>(std::ranges::count_if(
      beside, [&sticks](const NeighbourCell& cell) { return OtherSidesDrawn(sticks, cell); }));
}

GiveAwayTable ComputeGiveAway(const StickBoard& sticks) {
  // The sticks that close a cell already (none after the capture pass): their cells, and all
  // that follow from them, fall to the opponent whatever the computer draws.
  std::vector<StickIndex> closing;
  for (StickIndex s = 0; s < kSlotCount; ++s) {
    if (IsFree(sticks, s) && ClosingCount(sticks, s) > 0) closing.push_back(s);
  }
  GiveAwayTable table;
  table.fill(kNotACandidate);
  for (StickIndex candidate = 0; candidate < kSlotCount; ++candidate) {
    if (!IsFree(sticks, candidate)) continue;
    // The computer draws the candidate on a copy of the board, claiming nothing; then the
    // opponent claims every cell he can, one after another.
    StickBoard copy = sticks;
    int given = DrawAndClaimOn(copy, candidate);
    for (StickIndex s : closing) {
      if (IsFree(copy, s)) given += ClosingCount(copy, s) + DrawAndClaimOn(copy, s);
    }
    table.at(static_cast<std::size_t>(candidate)) = static_cast<std::int16_t>(given);
  }
  return table;
}

StickIndex PickFromGiveAway(const GiveAwayTable& giveAway, float r) {
  if (!(r >= 0.0f && r < 1.0f)) {
    throw std::domain_error("random number " + std::to_string(r) + " is outside [0, 1)");
  }
  const std::int16_t smallest = std::ranges::min(giveAway);
  const int n = static_cast<int>(std::ranges::count(giveAway, smallest));
  // In double the product is exact (24-bit r times n <= 220). In float it can round up across a
  // whole number: 0.13f * 100 gives 13.0, though the exact product lies just below 13.
  const int k = static_cast<int>(std::floor(static_cast<double>(r) * n)) + 1;
  int seen = 0;
  for (StickIndex i = 0; i < kSlotCount; ++i) {
    if (giveAway.at(static_cast<std::size_t>(i)) == smallest && ++seen == k) {
      return smallest == kNotACandidate ? -1 : i;
    }
  }
  throw std::logic_error("rank " + std::to_string(k) + " beyond the " + std::to_string(n) +
                         " smallest entries");
}

StickIndex ChooseComputerStick(const StickBoard& sticks, float r) {
  return PickFromGiveAway(ComputeGiveAway(sticks), r);
}

}  // namespace quelt
