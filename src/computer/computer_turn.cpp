#include "computer/computer_turn.h"

#include <algorithm>
#include <bit>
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

// The stick choice on the board whose codes, as TakeStickCodes reads them, are `codes`.
void ChooseOnCodes(Game& game, const StickCodes& codes) {
  const GiveAwayTable giveAway = ComputeGiveAway(codes);
  const StickIndex chosen = PickFromGiveAway(giveAway, game.random().Next());
  if (chosen >= 0) game.sticks().slot(chosen).colour = kRed;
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

void ChooseComputerStick(Game& game) { ChooseOnCodes(game, TakeStickCodes(game.sticks())); }

void ComputerTurn(Game& game) {
  StickBoard& sticks = game.sticks();
  WindowPort& window = game.window();
  StickCodes codes = TakeStickCodes(sticks);

  // A scan examines the sticks that are free when it starts, in index order, since a stick's
  // code changes only when the scan reaches it: the set bits of a copy of freeSticks, word by
  // word. Most of them close nothing, so the closing test comes first, and the score's text
  // changes only with the score.
  std::array<std::uint64_t, (kSlotCount + 63) / 64> freeSticks{};
  for (std::size_t word = 0; word < freeSticks.size(); ++word) {
    std::uint64_t bits = 0;  // gathered here, not in the array: each bit would wait for the last
    for (int bit = 0; bit < 64 && static_cast<int>(64 * word) + bit < kSlotCount; ++bit) {
      const std::uint64_t free = Code(codes, static_cast<int>(64 * word) + bit) == kCodeFree;
      bits |= free << bit;
    }
    freeSticks.at(word) = bits;
  }
  DrawnSides drawnSides(codes);
  std::string scoreText = std::to_string(game.Score(kYellow));
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::size_t word = 0; word < freeSticks.size(); ++word) {
      for (std::uint64_t left = freeSticks.at(word); left != 0; left &= left - 1) {
        const int bit = std::countr_zero(left);
        const auto s = static_cast<StickIndex>(64 * word + static_cast<std::size_t>(bit));
        const int closing = drawnSides.Closing(s);
        if (closing != 0) {
          const std::array<NeighbourCell, 2> beside = CellsBeside(s);
          std::int16_t closed = 0;
          for (std::size_t cell = 0; cell < 2; ++cell) {
            if ((closing >> cell & 1) == 0) continue;
            window.PaintToken(kYellow, TokenPosition(beside.at(cell).cell));
            closed = Add16(closed, 1);
          }
          game.AddToScore(kYellow, closed);
          scoreText = std::to_string(game.Score(kYellow));
        }
        window.SetScoreText(kYellow, scoreText);
        if (closing != 0) {
          sticks.slot(s).colour = kBlack;
          changed = true;
          codes.at(static_cast<std::size_t>(s)) = kCodeDrawn;
          drawnSides.Draw(s);
          freeSticks.at(word) &= ~(std::uint64_t{1} << bit);
        }
      }
    }
  }

  // ChooseComputerStick, on the codes the pass has kept in step with the sticks.
  ChooseOnCodes(game, codes);
  game.SetPlayer(kBlue);
  window.SetIndicatorPicture(kBlue);
  window.SticksChanged();
}

}  // namespace quelt
