#include "computer/computer_turn.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/int16.h"

namespace quelt {

namespace {

std::int16_t Code(const StickCodes& codes, int index) {
  return codes.at(static_cast<std::size_t>(index));
}

// Draws, on the working copy, every stick that closes a cell reachable from the cells on the
// work list, and returns how many cells those sticks close. Drawing a stick never stops another
// from closing a cell, so following only the cells beside each newly drawn stick reaches the
// same closed cells as rescanning the whole board until nothing changes.
std::int16_t FollowChains(StickCodes& codes, std::vector<Cell>& work) {
  std::int16_t claimed = 0;
  while (!work.empty()) {
    const Cell cell = work.back();
    work.pop_back();
    const CellSideIndexes sides = CellSides(cell.row, cell.column);
    int drawn = 0;
    int freeCount = 0;
    StickIndex freeSide = -1;
    for (StickIndex side : {sides.top, sides.bottom, sides.left, sides.right}) {
      const std::int16_t code = Code(codes, side);
      if (code == kCodeDrawn) ++drawn;
      if (code == kCodeFree) {
        ++freeCount;
        freeSide = side;
      }
    }
    if (drawn != 3 || freeCount != 1) continue;
    claimed = Add16(claimed, ClosingCount(codes, freeSide));
    codes.at(static_cast<std::size_t>(freeSide)) = kCodeDrawn;
    for (const NeighbourCell& beside : CellsBeside(freeSide)) work.push_back(beside.cell);
  }
  return claimed;
}

}  // namespace

bool OtherSidesDrawn(const StickCodes& codes, const NeighbourCell& beside) {
  for (StickIndex side : beside.otherSides) {
    if (Code(codes, side) != kCodeDrawn) return false;
  }
  return true;
}

StickCodes TakeStickCodes(const StickBoard& sticks) {
  StickCodes codes{};
  for (int i = 0; i < kSlotCount; ++i) {
    const Slot& s = sticks.slot(i);
    std::int16_t code = kCodeFree;
    if (!s.visible) code = kCodeHidden;
    if (s.colour == kBlack) code = kCodeDrawn;
    codes.at(static_cast<std::size_t>(i)) = code;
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
  // Nothing changes on the board while the table is worked out, so one snapshot serves every
  // candidate.
  const StickCodes snapshot = TakeStickCodes(sticks);
  GiveAwayTable giveAway{};

  // Cells that some free stick already closes. After the capture pass there are none, but the
  // count must not depend on that.
  std::vector<Cell> alreadyClosable;
  for (int p = 0; p < kSlotCount; ++p) {
    if (Code(snapshot, p) != kCodeFree) continue;
    for (const NeighbourCell& beside : CellsBeside(static_cast<StickIndex>(p))) {
      if (OtherSidesDrawn(snapshot, beside)) alreadyClosable.push_back(beside.cell);
    }
  }

  std::vector<Cell> work;
  work.reserve(2 * kSlotCount);
  for (int c = 0; c < kSlotCount; ++c) {
    // A candidate is a visible stick that is not black, which is what code 0 says.
    if (Code(snapshot, c) != kCodeFree) {
      giveAway.at(static_cast<std::size_t>(c)) = 255;
      continue;
    }
    StickCodes codes = snapshot;
    codes.at(static_cast<std::size_t>(c)) = kCodeDrawn;
    work.assign(alreadyClosable.begin(), alreadyClosable.end());
    for (const NeighbourCell& beside : CellsBeside(static_cast<StickIndex>(c))) {
      work.push_back(beside.cell);
    }
    giveAway.at(static_cast<std::size_t>(c)) = FollowChains(codes, work);
  }
  return giveAway;
}

StickIndex PickFromGiveAway(const GiveAwayTable& giveAway, float r) {
  if (!(r >= 0.0f && r < 1.0f)) {
    throw std::domain_error("random number " + std::to_string(r) + " is outside [0, 1)");
  }
  std::int16_t smallest = 255;
  for (std::int16_t entry : giveAway) {
    if (entry < smallest) smallest = entry;
  }
  std::int16_t n = 0;
  for (std::int16_t entry : giveAway) {
    if (entry == smallest) n = Add16(n, 1);
  }
  // In double the product is exact (24-bit r times n <= 220). In float it can round up across a
  // whole number: 0.13f * 100 gives 13.0, though the exact product lies just below 13.
  const auto k = To16(static_cast<long long>(std::floor(static_cast<double>(r) * n)) + 1);
  std::int16_t seen = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    if (giveAway.at(static_cast<std::size_t>(i)) != smallest) continue;
    seen = Add16(seen, 1);
    if (seen == k) return smallest >= 255 ? StickIndex{-1} : static_cast<StickIndex>(i);
  }
  throw std::logic_error("rank " + std::to_string(k) + " beyond the " + std::to_string(n) +
                         " smallest entries");
}

StickIndex ChooseComputerStick(const StickBoard& sticks, float r) {
  return PickFromGiveAway(ComputeGiveAway(sticks), r);
}

}  // namespace quelt
