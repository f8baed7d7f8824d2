#include "computer/computer_turn.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "board/game.h"
#include "board/int16.h"
#include "computer/give_away.h"

namespace quelt {

namespace {

std::int16_t Code(const StickCodes& codes, int index) {
  return codes.at(static_cast<std::size_t>(index));
}

bool OtherSidesDrawn(const StickCodes& codes, const NeighbourCell& beside) {
  for (StickIndex side : beside.otherSides) {
    if (Code(codes, side) != kCodeDrawn) return false;
  }
  return true;
}

}  // namespace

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
  return ComputeGiveAway(TakeStickCodes(sticks));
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

void ChooseComputerStick(Game& game) {
  const GiveAwayTable giveAway = ComputeGiveAway(game.sticks());
  const StickIndex chosen = PickFromGiveAway(giveAway, game.random().Next());
  if (chosen >= 0) game.sticks().slot(chosen).colour = kRed;
}

void ComputerTurn(Game& game) {
  StickBoard& sticks = game.sticks();
  WindowPort& window = game.window();
  StickCodes codes = TakeStickCodes(sticks);

  bool changed = true;
  while (changed) {
    changed = false;
    for (int s = 0; s < kSlotCount; ++s) {
      if (Code(codes, s) != kCodeFree) continue;
      std::int16_t closed = 0;
      for (const NeighbourCell& beside : CellsBeside(static_cast<StickIndex>(s))) {
        if (OtherSidesDrawn(codes, beside)) {
          window.PaintToken(kYellow, TokenPosition(beside.cell));
          closed = Add16(closed, 1);
        }
      }
      game.AddToScore(kYellow, closed);
      window.SetScoreText(kYellow, std::to_string(game.Score(kYellow)));
      if (closed > 0) {
        sticks.slot(s).colour = kBlack;
        changed = true;
        codes.at(static_cast<std::size_t>(s)) = kCodeDrawn;
      }
    }
  }

  ChooseComputerStick(game);
  game.SetPlayer(kBlue);
  window.SetIndicatorPicture(kBlue);
  window.SticksChanged();
}

}  // namespace quelt
