// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "computer/stick_choice.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "computer/give_away.h"

namespace quelt {

namespace {

std::int16_t Code(const StickCodes& codes, int index) {
  return codes.at(static_cast<std::size_t>(index));
}

// Whether the three other sides of a cell beside a free stick are drawn.
bool OtherSidesDrawn(const StickCodes& codes, const NeighbourCell& beside) {
  for (StickIndex side : beside.otherSides) {
    if (Code(codes, side) != kCodeDrawn) return false;
  }
  return true;
}

}  // namespace

StickCodes TakeStickCodes(const StickBoard& sticks) {
  // A look-up by state, with no branch, since drawn and free sticks lie mixed on the board.
  // The last move counts as free: none is on the board while the computer thinks.
  static constexpr std::array<std::int16_t, 4> kCodeOf = {kCodeHidden, kCodeFree, kCodeDrawn,
                                                          kCodeFree};
  static_assert(
      static_cast<int>(StickState::Hidden) == 0 && static_cast<int>(StickState::Free) == 1 &&
      static_cast<int>(StickState::Drawn) == 2 && static_cast<int>(StickState::LastMove) == 3);
  StickCodes codes;
  std::size_t i = 0;
  for (const StickState state : sticks.states()) {
    codes.at(i++) = kCodeOf.at(static_cast<std::size_t>(state));
  }
  return codes;
}

int ClosingCount(const StickCodes& codes, StickIndex s) {
  int closed = 0;
  for (const NeighbourCell& beside : CellsBeside(s)) {
    if (OtherSidesDrawn(codes, beside)) ++closed;
  }
  return closed;
}

GiveAwayTable ComputeGiveAway(const StickBoard& sticks) {
  return ComputeGiveAway(TakeStickCodes(sticks));
}

StickIndex PickFromGiveAway(const GiveAwayTable& giveAway, float r) {
  if (!(r >= 0.0f && r < 1.0f)) {
    throw std::domain_error("random number " + std::to_string(r) + " is outside [0, 1)");
  }
  // Three walks over the table, the first two without branches.
  std::int16_t smallest = kNotACandidate;
  for (std::int16_t entry : giveAway) smallest = std::min(smallest, entry);
  int n = 0;
  for (std::int16_t entry : giveAway) n += entry == smallest ? 1 : 0;
  // In double the product is exact (24-bit r times n <= 220). In float it can round up across a
  // whole number: 0.13f * 100 gives 13.0, though the exact product lies just below 13.
  const int k = static_cast<int>(std::floor(static_cast<double>(r) * n)) + 1;
  int seen = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    seen += giveAway.at(static_cast<std::size_t>(i)) == smallest ? 1 : 0;
    if (seen == k) return smallest >= kNotACandidate ? -1 : i;
  }
  throw std::logic_error("rank " + std::to_string(k) + " beyond the " + std::to_string(n) +
                         " smallest entries");
}

StickIndex ChooseComputerStick(const StickBoard& sticks, float r) {
  return ChooseComputerStick(TakeStickCodes(sticks), r);
}

StickIndex ChooseComputerStick(const StickCodes& codes, float r) {
  return PickFromGiveAway(ComputeGiveAway(codes), r);
}

}  // namespace quelt
