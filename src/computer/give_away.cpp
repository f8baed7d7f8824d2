#include "computer/give_away.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "board/int16.h"

// How the count follows the board.
//
// A cell is claimed when a stick is drawn while its other three sides are drawn. Once a stick
// is drawn, every cell left with one free side gives that side away, which may leave the next
// cell with one free side, and so on. The cells this claims do not depend on the order in which
// they are taken, since drawing a stick never stops another from closing a cell. A hidden side
// is never drawn, so a cell with a hidden side is never claimed.
//
// The cells that are closable already (none after the capture pass) fall to the opponent
// whatever the computer draws, so they are claimed first on the working board, with every cell
// that follows from them. On what is left, a cell with exactly two free sides passes a drawn side
// on to its other free side: such cells form chains and loops, joined by their free sides.
// Drawing any stick of a chain or loop, inside it or at one of its ends, draws every stick of it,
// so all of them leave the same board and give away the same cells; the rules run once per chain
// or loop, and the sticks they drew are taken back. A candidate beside no such cell leaves both
// its cells with two free sides or more and gives nothing more away.

namespace quelt {

namespace {

// Sticks and cells are numbered in bytes here. Every table indexed by such a number has an
// entry for each byte value, so that no look-up with a number read from another table can fail.
using Byte = std::uint8_t;
template <typename T>
using ByteTable = std::array<T, 256>;

constexpr int kGridCells = 100;  // the 10 by 10 grid, row * 10 + column; the octagon lies on it
// One more cell stands for every cell off the grid, beside the sticks of grid lines 0 and 10.
constexpr Byte kOffGrid = kGridCells;
constexpr int kOuterSticks = 40;  // the sticks of grid lines 0 and 10, each way

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// The board's geometry as the count needs it, taken once from CellsBeside and CellSides: the two
// cells beside every stick, the four sides of every grid cell, and the sticks with a cell off the
// grid.
struct Geometry {
  ByteTable<std::array<Byte, 2>> cellsBeside{};
  ByteTable<std::array<Byte, 4>> sides{};
  std::array<Byte, kOuterSticks> outerSticks{};
};

Byte GridCell(Cell cell) {
  if (cell.row < 0 || cell.row > 9 || cell.column < 0 || cell.column > 9) return kOffGrid;
  return static_cast<Byte>(10 * cell.row + cell.column);
}

const Geometry& TheGeometry() {
  static const Geometry geometry = [] {
    Geometry g;
    int outer = 0;
    for (int s = 0; s < kSlotCount; ++s) {
      const std::array<NeighbourCell, 2> beside = CellsBeside(static_cast<StickIndex>(s));
      for (std::size_t i = 0; i < 2; ++i) {
        const Byte cell = GridCell(beside.at(i).cell);
        g.cellsBeside.at(At(s)).at(i) = cell;
        if (cell == kOffGrid) g.outerSticks.at(At(outer++)) = static_cast<Byte>(s);
      }
    }
    if (outer != kOuterSticks) throw std::logic_error("the grid's outer lines are not 40 sticks");
    for (int cell = 0; cell < kGridCells; ++cell) {
      const CellSideIndexes s = CellSides(cell / 10, cell % 10);
      g.sides.at(At(cell)) = {static_cast<Byte>(s.top), static_cast<Byte>(s.bottom),
                              static_cast<Byte>(s.left), static_cast<Byte>(s.right)};
    }
    return g;
  }();
  return geometry;
}

// Every free stick must have both its cells on the grid.
void CheckNoFreeOuterStick(const Geometry& geometry, const StickCodes& codes) {
  for (Byte s : geometry.outerSticks) {
    if (codes.at(s) == kCodeFree) {
      throw std::invalid_argument("free stick " + std::to_string(s) +
                                  " lies on the outer line of the grid");
    }
  }
}

// The working board. For each stick its share in the numbers of its cells: 1 when free, 0 when
// drawn, kNeverClaimed when it is neither (a hidden stick). For each cell the sum of its sides'
// shares: the number of its free sides, plus kNeverClaimed for each side that is never drawn,
// which keeps the number of a cell that can never be claimed away from 0, 1 and 2.
struct Position {
  ByteTable<std::int8_t> share{};
  ByteTable<std::int8_t> freeSides{};
};
constexpr std::int8_t kFree = 1;
constexpr std::int8_t kNeverClaimed = 16;  // four of them still fit in the number

// Draws sticks on a working board by the rules of claiming, counts the cells claimed, and takes
// the sticks back again.
class Claims {
 public:
  explicit Claims(const Geometry& geometry) : geometry_(geometry) {}

  // Draws the free stick s. A cell it leaves with one free side is noted, to have its last side
  // drawn. Every cell that a run claims is noted once on its way, when it is down to one free
  // side (or from the start), so the notes count the cells claimed.
  void Draw(Position& position, Byte s) {
    position.share.at(s) = 0;
    drawn_.at(drawnCount_++) = s;
    for (Byte cell : geometry_.cellsBeside.at(s)) {
      if (--position.freeSides.at(cell) == 1) Note(cell);
    }
  }

  // Notes a cell with one free side. While a chain is followed, a cell that had two free sides
  // on the settled board is one of the chain's own.
  void Note(Byte cell) {
    ++claimed_;
    if (settled_ != nullptr && settled_->at(cell) == 2) {
      chain_.at(chainLength_++) = cell;
      return;
    }
    pending_.at(pendingCount_++) = cell;
  }

  // Draws the last free side of every noted cell, and of every cell that this leaves with one
  // free side, until there is none. Returns the cells claimed since the last Keep.
  int Follow(Position& position) {
    while (pendingCount_ > 0) DrawLastSide(position, pending_.at(--pendingCount_));
    return claimed_;
  }

  // Keeps the sticks drawn so far: they are not taken back.
  void Keep() {
    drawnCount_ = 0;
    claimed_ = 0;
  }

  // Follows the chain or loop through `cell`, a cell with two free sides on `position`, whose
  // cells' numbers are `settled`: draws one of its sides, which draws every stick of the chain,
  // and then everything that follows. Returns the number of cells claimed; the chain's cells and
  // sticks stay listed until the next run. The sticks are taken back.
  int FollowChain(Position& position, const ByteTable<std::int8_t>& settled, Byte cell) {
    chainLength_ = 0;
    settled_ = &settled;
    Draw(position, FreeSide(position, cell));
    for (Byte i = 0; i < chainLength_; ++i) DrawLastSide(position, chain_.at(i));
    settled_ = nullptr;
    chainSticks_ = drawnCount_;  // so far every stick drawn is a side of a cell of the chain
    const int claimed = Follow(position);
    Undo(position);
    return claimed;
  }

  // The cells and the sticks of the chain followed last.
  const Byte* ChainCellsBegin() const { return chain_.data(); }
  const Byte* ChainCellsEnd() const { return chain_.data() + chainLength_; }
  const Byte* ChainSticksBegin() const { return drawn_.data(); }
  const Byte* ChainSticksEnd() const { return drawn_.data() + chainSticks_; }

 private:
  // A free side of a claimable cell; with one free side, its last. Found without branches: a
  // claimable cell's shares are 0 or 1, and the largest side number times its share is free.
  Byte FreeSide(const Position& position, Byte cell) const {
    const std::array<Byte, 4>& sides = geometry_.sides.at(cell);
    const auto free = [&](std::size_t i) {
      return static_cast<Byte>(sides[i] * position.share.at(sides[i]));
    };
    return std::max(std::max(free(0), free(1)), std::max(free(2), free(3)));
  }

  void DrawLastSide(Position& position, Byte cell) {
    // Its last side may have been drawn meanwhile, from the cell on the other side.
    if (position.freeSides.at(cell) == 1) Draw(position, FreeSide(position, cell));
  }

  // Takes back every stick drawn since the last Keep (the list itself stays as it was).
  void Undo(Position& position) {
    for (Byte i = drawnCount_; i > 0; --i) {
      const Byte s = drawn_.at(static_cast<Byte>(i - 1));
      position.share.at(s) = kFree;
      for (Byte cell : geometry_.cellsBeside.at(s)) ++position.freeSides.at(cell);
    }
    drawnCount_ = 0;
    claimed_ = 0;
  }

  const Geometry& geometry_;
  // A cell is noted when its free sides drop to one, which happens once per cell and run, and a
  // run draws each stick at most once: none of these lists outgrows its byte-numbered table.
  ByteTable<Byte> pending_;
  Byte pendingCount_ = 0;
  // The cells of the chain being followed, in the order they are reached.
  ByteTable<Byte> chain_;
  Byte chainLength_ = 0;
  const ByteTable<std::int8_t>* settled_ = nullptr;
  ByteTable<Byte> drawn_;
  Byte drawnCount_ = 0;
  Byte chainSticks_ = 0;
  int claimed_ = 0;
};

}  // namespace

GiveAwayTable ComputeGiveAway(const StickCodes& snapshot) {
  const Geometry& geometry = TheGeometry();

  // Worked out without branches: free and drawn sticks lie mixed. Every candidate gives away at
  // least the cells closable already, if any (see below); the entries are kept per stick number.
  Position position;
  ByteTable<std::int16_t> entries;
  for (int s = 0; s < kSlotCount; ++s) {
    const std::int16_t code = snapshot.at(At(s));
    const bool free = code == kCodeFree;
    const bool neither = !free & (code != kCodeDrawn);
    position.share.at(At(s)) = static_cast<std::int8_t>(free | (neither * kNeverClaimed));
    entries.at(At(s)) = free ? 0 : kNotACandidate;
  }
  CheckNoFreeOuterStick(geometry, snapshot);
  // The cells with two free sides, which make up the chains and loops.
  ByteTable<Byte> inChains;
  Byte inChainsCount = 0;
  bool closable = false;
  for (int cell = 0; cell < kGridCells; ++cell) {
    const std::array<Byte, 4>& sides = geometry.sides.at(At(cell));
    const ByteTable<std::int8_t>& share = position.share;
    const int freeSides =
        share.at(sides[0]) + share.at(sides[1]) + share.at(sides[2]) + share.at(sides[3]);
    position.freeSides.at(At(cell)) = static_cast<std::int8_t>(freeSides);
    inChains.at(inChainsCount) = static_cast<Byte>(cell);
    inChainsCount += freeSides == 2 ? 1 : 0;
    closable = closable || freeSides == 1;
  }
  position.freeSides.at(kOffGrid) = kNeverClaimed;

  // Cells that some free stick closes already, and the cells that follow from them, fall to the
  // opponent whatever the computer draws (unless it draws one of those sticks itself). They are
  // claimed first; the chains are those of the board that is left.
  Claims claims(geometry);
  int claimedAnyway = 0;
  Position asFound;
  if (closable) {
    asFound = position;
    for (int cell = 0; cell < kGridCells; ++cell) {
      if (position.freeSides.at(At(cell)) == 1) claims.Note(static_cast<Byte>(cell));
    }
    claimedAnyway = claims.Follow(position);
    claims.Keep();
    for (int s = 0; s < kSlotCount; ++s) {
      if (asFound.share.at(At(s)) == kFree) entries.at(At(s)) = To16(claimedAnyway);
    }
    inChainsCount = 0;
    for (int cell = 0; cell < kGridCells; ++cell) {
      if (position.freeSides.at(At(cell)) == 2) {
        inChains.at(inChainsCount++) = static_cast<Byte>(cell);
      }
    }
  }

  // Every chain and loop once: its sticks, the free sides of its cells, give away the same
  // cells. Each run takes its sticks back, so the board stays settled; a chain's cells are
  // marked as followed in `settled` once they have their count.
  ByteTable<std::int8_t> settled = position.freeSides;
  constexpr std::int8_t kFollowed = -1;
  for (Byte i = 0; i < inChainsCount; ++i) {
    const Byte cell = inChains.at(i);
    if (settled.at(cell) != 2) continue;
    const auto given = To16(claimedAnyway + claims.FollowChain(position, settled, cell));
    for (const Byte* c = claims.ChainCellsBegin(); c != claims.ChainCellsEnd(); ++c) {
      settled.at(*c) = kFollowed;
    }
    for (const Byte* s = claims.ChainSticksBegin(); s != claims.ChainSticksEnd(); ++s) {
      entries.at(*s) = given;
    }
  }

  if (closable) {
    // A stick drawn with the cells closable already changes nothing that follows by being
    // drawn, except that the cells it closes itself are not counted.
    for (int s = 0; s < kSlotCount; ++s) {
      if (asFound.share.at(At(s)) != kFree || position.share.at(At(s)) == kFree) continue;
      int closedByIt = 0;
      for (Byte cell : geometry.cellsBeside.at(At(s))) {
        closedByIt += asFound.freeSides.at(cell) == 1 ? 1 : 0;
      }
      entries.at(At(s)) = To16(claimedAnyway - closedByIt);
    }
  }
  GiveAwayTable table;
  std::copy_n(entries.begin(), kSlotCount, table.begin());
  return table;
}

DrawnSides::DrawnSides(const StickCodes& codes) : cellsBeside_(TheGeometry().cellsBeside) {
  CheckNoFreeOuterStick(TheGeometry(), codes);
  // Each drawn stick adds one to both its cells (a cell off the grid collects them unread).
  for (int s = 0; s < kSlotCount; ++s) {
    const std::int8_t drawn = codes.at(At(s)) == kCodeDrawn ? 1 : 0;
    for (Byte cell : cellsBeside_.at(At(s))) drawn_.at(cell) += drawn;
  }
}

}  // namespace quelt
