// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "computer/give_away.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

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
// that follows from them. On the board that is left, no cell has one free side, and a candidate
// can give away more only through a cell beside it with two free sides. Such cells form chains
// and loops, joined by their free sides; drawing any stick of one, inside it or at one of its
// ends, draws all its sticks and claims all its cells, so all its sticks give away the same
// cells. Each chain and loop is walked once, and what follows beyond it is read off its ends
// (see Chains). A candidate beside no such cell leaves both its cells with two free sides or
// more and gives nothing more away.

namespace quelt {

namespace {

// Sticks and cells are numbered in bytes here. Every table indexed by such a number has an
// entry for each byte value, so that no look-up with a number read from another table can fail.
using Byte = std::uint8_t;
template <typename T>
using ByteTable = std::array<T, 256>;

constexpr int kGridCells = 100;   // the 10 by 10 grid, row * 10 + column; the octagon lies on it
constexpr int kOuterSticks = 40;  // the sticks of grid lines 0 and 10, each way
// The sticks of the outer lines have one cell off the grid; each gets a number of its own above
// the grid's (a cell that is never claimed), so that no two of them share one.
constexpr int kOffGrid = kGridCells;

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// The board's geometry as the count needs it, taken once from CellsBeside and CellSides: the two
// cells beside every stick, the four sides of every grid cell, and the sticks of the outer lines.
struct Geometry {
  ByteTable<std::array<Byte, 2>> cellsBeside{};
  ByteTable<std::array<Byte, 4>> sides{};
  std::array<Byte, kOuterSticks> outerSticks{};
};

bool OnGrid(Cell cell) {
  return cell.row >= 0 && cell.row <= 9 && cell.column >= 0 && cell.column <= 9;
}

const Geometry& TheGeometry() {
  static const Geometry geometry = [] {
    Geometry g;
    int outer = 0;
    for (int s = 0; s < kSlotCount; ++s) {
      const std::array<NeighbourCell, 2> beside = CellsBeside(s);
      for (std::size_t i = 0; i < 2; ++i) {
        const Cell cell = beside.at(i).cell;
        if (OnGrid(cell)) {
          g.cellsBeside.at(At(s)).at(i) = static_cast<Byte>(10 * cell.row + cell.column);
          continue;
        }
        g.cellsBeside.at(At(s)).at(i) = static_cast<Byte>(kOffGrid + outer);
        g.outerSticks.at(At(outer++)) = static_cast<Byte>(s);
      }
    }
    if (outer != kOuterSticks) throw std::logic_error("the grid's outer lines are not 40 sticks");
    for (int cell = 0; cell < kGridCells; ++cell) {
      const int row = cell / 10;
      const int column = cell % 10;
      const CellSideIndexes s = CellSides(row, column);
      g.sides.at(At(cell)) = {static_cast<Byte>(s.top), static_cast<Byte>(s.bottom),
                              static_cast<Byte>(s.left), static_cast<Byte>(s.right)};
      // SumOverSides relies on the numbering of the sticks.
      if (s.top != 10 * row + column || s.bottom != s.top + 10 ||
          s.left != kHorizontalCount + 10 * column + row || s.right != s.left + 10) {
        throw std::logic_error("the cells' sides are not numbered as SumOverSides reads them");
      }
    }
    return g;
  }();
  return geometry;
}

// For every grid cell, the sum of a number per stick over the cell's four sides. Cell (r, c) has
// the horizontal sticks 10 r + c and 10 r + c + 10 and the vertical sticks 110 + 10 c + r and
// 120 + 10 c + r, so with the vertical sticks turned row by row each row of cells adds up rows
// of numbers that lie side by side, which the compiler can add in wide steps.
void SumOverSides(const ByteTable<std::int8_t>& perStick, ByteTable<std::int8_t>& perCell) {
  std::array<std::int8_t, 10 * 11> turned;  // row r, vertical line c at 11 r + c; all written
  for (int line = 0; line <= 10; ++line) {
    for (int row = 0; row < 10; ++row) {
      turned.at(At(11 * row + line)) = perStick.at(At(kHorizontalCount + 10 * line + row));
    }
  }
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 10; ++column) {
      const int top = 10 * row + column;
      const int left = 11 * row + column;
      perCell.at(At(top)) =
          static_cast<std::int8_t>(perStick.at(At(top)) + perStick.at(At(top + 10)) +
                                   turned.at(At(left)) + turned.at(At(left + 1)));
    }
  }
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

// The sum of the numbers of a claimable cell's free sides, without branches (its shares are 0
// or 1). With one free side that is the side; with two, either one gives the other.
int SumOfFreeSides(const Geometry& geometry, const Position& position, Byte cell) {
  int sum = 0;
  for (Byte side : geometry.sides.at(cell)) sum += side * position.share.at(side);
  return sum;
}

// Draws sticks on a working board by the rules of claiming and counts the cells claimed.
class Claims {
 public:
  explicit Claims(const Geometry& geometry) : geometry_(geometry) {}

  // Draws the free stick s. A cell it leaves with one free side is noted, to have its last side
  // drawn. Every cell claimed is noted once on its way, when it is down to one free side (or
  // from the start), so the notes count the cells claimed.
  void Draw(Position& position, Byte s) {
    position.share.at(s) = 0;
    for (Byte cell : geometry_.cellsBeside.at(s)) {
      if (--position.freeSides.at(cell) == 1) Note(cell);
    }
  }

  void Note(Byte cell) {
    ++claimed_;
    pending_.at(pendingCount_++) = cell;
  }

  // Draws the last free side of every noted cell, and of every cell that this leaves with one
  // free side, until there is none. Returns the number of cells claimed.
  int Follow(Position& position) {
    while (pendingCount_ > 0) {
      const Byte cell = pending_.at(--pendingCount_);
      // Its last side may have been drawn meanwhile, from the cell on the other side.
      if (position.freeSides.at(cell) == 1) {
        Draw(position, static_cast<Byte>(SumOfFreeSides(geometry_, position, cell)));
      }
    }
    return claimed_;
  }

 private:
  const Geometry& geometry_;
  // A cell is noted when its free sides drop to one, which happens once per cell.
  ByteTable<Byte> pending_;
  Byte pendingCount_ = 0;
  int claimed_ = 0;
};

// The chains and loops of a settled board (no cell with one free side), each walked once.
// Drawing any stick of a chain or loop draws all of them, one cell after another, and claims all
// its cells. Beyond them, a loop has no ends, and a chain passes one drawn side to each of the
// cells at its two ends, which have three free sides or more (or a side never drawn): it claims
// one of them only when both its ends lie in the same cell with three free sides. That cell then
// gives away its third free side, which ends at most one more chain, drawn whole in turn; its
// far end lies in a cell that loses only that one side, so nothing follows from there.
class Chains {
 public:
  Chains(const Geometry& geometry, const Position& position)
      : geometry_(geometry), position_(position) {}

  // Walks the chain or loop through `cell`, a cell with two free sides, unless it was walked.
  void Walk(Byte cell) {
    if (chainOf_.at(cell) != kNone) return;
    Chain& chain = chains_.at(++count_);
    chain.firstStick = stickCount_;
    chain.cells = 1;
    chainOf_.at(cell) = count_;
    const int sides = SumOfFreeSides(geometry_, position_, cell);
    const auto one = FreeSide(cell);
    chain.ends[0] = WalkFrom(cell, one, chain);
    chain.loop = chain.ends[0].cell == cell;
    chain.ends[1] =
        chain.loop ? chain.ends[0] : WalkFrom(cell, static_cast<Byte>(sides - one), chain);
    chain.lastStick = stickCount_;
  }

  // Enters for every stick of every chain and loop the number of cells it gives away, plus
  // `atLeast`.
  void Count(int atLeast, GiveAwayTable& table) const {
    for (Byte id = 1; id <= count_; ++id) {
      const Chain& chain = chains_.at(id);
      int given = chain.cells;
      const End& end = chain.ends[0];
      if (!chain.loop && end.cell == chain.ends[1].cell && position_.freeSides.at(end.cell) == 3) {
        ++given;
        const int third =
            SumOfFreeSides(geometry_, position_, end.cell) - end.stick - chain.ends[1].stick;
        const Byte beyond = Across(static_cast<Byte>(third), end.cell);
        if (position_.freeSides.at(beyond) == 2) given += chains_.at(chainOf_.at(beyond)).cells;
      }
      const auto entry = static_cast<std::int16_t>(atLeast + given);
      for (Byte i = chain.firstStick; i < chain.lastStick; ++i) table.at(sticks_.at(i)) = entry;
    }
  }

 private:
  static constexpr Byte kNone = 0;
  // Written in full by Walk before they are read (no defaults: the tables are not cleared).
  struct End {
    Byte cell;   // a cell with three free sides or more, or the start again for a loop
    Byte stick;  // the chain's stick into it
  };
  struct Chain {
    Byte cells;
    bool loop;
    std::array<End, 2> ends;  // a loop's second end is its first
    Byte firstStick;          // its sticks in sticks_
    Byte lastStick;
  };

  // The cell on the other side of the stick s from `cell`.
  Byte Across(Byte s, Byte cell) const {
    const std::array<Byte, 2>& beside = geometry_.cellsBeside.at(s);
    return static_cast<Byte>(beside[0] ^ beside[1] ^ cell);
  }

  // One of the free sides of a cell in a chain: the largest side number times its share.
  Byte FreeSide(Byte cell) const {
    const std::array<Byte, 4>& sides = geometry_.sides.at(cell);
    const auto free = [&](std::size_t i) {
      return static_cast<Byte>(sides[i] * position_.share.at(sides[i]));
    };
    return std::max(std::max(free(0), free(1)), std::max(free(2), free(3)));
  }

  // From `cell` across its free side `stick` and on through the cells with two free sides, each
  // left by its other free side, until a cell that is not one of them, or the start again.
  End WalkFrom(Byte cell, Byte stick, Chain& chain) {
    for (;;) {
      sticks_.at(stickCount_++) = stick;
      const Byte next = Across(stick, cell);
      if (position_.freeSides.at(next) != 2 || chainOf_.at(next) != kNone) return {next, stick};
      chainOf_.at(next) = count_;
      ++chain.cells;
      stick = static_cast<Byte>(SumOfFreeSides(geometry_, position_, next) - stick);
      cell = next;
    }
  }

  const Geometry& geometry_;
  const Position& position_;
  ByteTable<Byte> chainOf_{};  // kNone, or the number of the cell's chain
  ByteTable<Chain> chains_;    // from 1; there are fewer chains than cells
  Byte count_ = 0;
  ByteTable<Byte> sticks_;  // the sticks of every chain, each once
  Byte stickCount_ = 0;
};

}  // namespace

GiveAwayTable ComputeGiveAway(const StickCodes& snapshot) {
  const Geometry& geometry = TheGeometry();

  // Worked out without branches: free and drawn sticks lie mixed. Every candidate gives away at
  // least the cells closable already, if any (see below).
  Position position;
  GiveAwayTable table;
  for (int s = 0; s < kSlotCount; ++s) {
    const std::int16_t code = snapshot.at(At(s));
    const bool free = code == kCodeFree;
    const bool neither = !free & (code != kCodeDrawn);
    position.share.at(At(s)) = static_cast<std::int8_t>(free | (neither * kNeverClaimed));
    table.at(At(s)) = free ? 0 : kNotACandidate;
  }
  CheckNoFreeOuterStick(geometry, snapshot);
  SumOverSides(position.share, position.freeSides);
  // The cells with two free sides, which make up the chains and loops.
  ByteTable<Byte> inChains;
  Byte inChainsCount = 0;
  bool closable = false;
  for (int cell = 0; cell < kGridCells; ++cell) {
    const std::int8_t freeSides = position.freeSides.at(At(cell));
    inChains.at(inChainsCount) = static_cast<Byte>(cell);
    inChainsCount += freeSides == 2 ? 1 : 0;
    closable = closable || freeSides == 1;
  }

  // Cells that some free stick closes already, and the cells that follow from them, fall to the
  // opponent whatever the computer draws (unless it draws one of those sticks itself). They are
  // claimed first; the chains are those of the board that is left.
  int claimedAnyway = 0;
  std::optional<Position> asFound;
  if (closable) {
    asFound = position;
    Claims claims(geometry);
    for (int cell = 0; cell < kGridCells; ++cell) {
      if (position.freeSides.at(At(cell)) == 1) claims.Note(static_cast<Byte>(cell));
    }
    claimedAnyway = claims.Follow(position);
    for (int s = 0; s < kSlotCount; ++s) {
      if (asFound->share.at(At(s)) == kFree)
        table.at(At(s)) = static_cast<std::int16_t>(claimedAnyway);
    }
    inChainsCount = 0;
    for (int cell = 0; cell < kGridCells; ++cell) {
      if (position.freeSides.at(At(cell)) == 2) {
        inChains.at(inChainsCount++) = static_cast<Byte>(cell);
      }
    }
  }

  // A candidate beside a cell with two free sides is a stick of that cell's chain or loop; the
  // others give nothing more away.
  Chains chains(geometry, position);
  for (Byte i = 0; i < inChainsCount; ++i) chains.Walk(inChains.at(i));
  chains.Count(claimedAnyway, table);

  if (closable) {
    // A stick drawn with the cells closable already changes nothing that follows by being
    // drawn, except that the cells it closes itself are not counted.
    for (int s = 0; s < kSlotCount; ++s) {
      if (asFound->share.at(At(s)) != kFree || position.share.at(At(s)) == kFree) continue;
      int closedByIt = 0;
      for (Byte cell : geometry.cellsBeside.at(At(s))) {
        closedByIt += asFound->freeSides.at(cell) == 1 ? 1 : 0;
      }
      table.at(At(s)) = static_cast<std::int16_t>(claimedAnyway - closedByIt);
    }
  }
  return table;
}

DrawnSides::DrawnSides(const StickCodes& codes) : cellsBeside_(TheGeometry().cellsBeside) {
  CheckNoFreeOuterStick(TheGeometry(), codes);
  ByteTable<std::int8_t> drawn{};
  for (int s = 0; s < kSlotCount; ++s) drawn.at(At(s)) = codes.at(At(s)) == kCodeDrawn ? 1 : 0;
  SumOverSides(drawn, drawn_);
}

}  // namespace quelt
