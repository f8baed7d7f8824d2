// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "computer/stick_choice.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "board/int16.h"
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
  // 0, then -1 if the slot is hidden, then 255 if it is black; worked out without branches,
  // since black and green sticks lie mixed on the board.
  StickCodes codes;
  std::size_t i = 0;
  for (const Slot& s : sticks.allSlots()) {
    const int black = -static_cast<int>(s.colour == kBlack);  // all ones when black
    const int notBlack = static_cast<int>(s.visible) - 1;     // 0 when visible, -1 when hidden
    codes.at(i++) = static_cast<std::int16_t>((black & kCodeDrawn) | (~black & notBlack));
  }
  return codes;
}

std::int16_t ClosingCount(const StickCodes& codes, StickIndex s) {
  std::int16_t closed = 0;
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
  std::int16_t smallest = 255;
  for (std::int16_t entry : giveAway) smallest = std::min(smallest, entry);
  int n = 0;
  for (std::int16_t entry : giveAway) n += entry == smallest ? 1 : 0;
  // In double the product is exact (24-bit r times n <= 220). In float it can round up across a
  // whole number: 0.13f * 100 gives 13.0, though the exact product lies just below 13.
  const auto k = To16(static_cast<long long>(std::floor(static_cast<double>(r) * n)) + 1);
  int seen = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    seen += giveAway.at(static_cast<std::size_t>(i)) == smallest ? 1 : 0;
    if (seen == k) return smallest >= 255 ? StickIndex{-1} : static_cast<StickIndex>(i);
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
