#include "computer/give_away.h"

#include <stdexcept>
#include <string>

#include "board/int16.h"

// How the count follows the board.
//
// A cell is claimed when a stick is drawn while the cell's other three sides are drawn. So once
// a stick is drawn, every cell left with one free side gives that side away, which may leave the
// next cell with one free side, and so on: the count of a candidate is the number of cells this
// closes after the candidate is drawn, and the cells it closes do not depend on the order in
// which they are taken. Hidden sides are never drawn, so a cell with a hidden side is never
// claimed: it ends a chain like the board's edge.
//
// First the cells that are closable already are claimed on the working board (on a board after
// the capture pass there are none). On what is left, a cell with exactly two free sides passes
// a drawn side on to its other side: such cells form chains and loops, joined by their free
// sides. Drawing any stick of a chain or loop, inside it or at one of its ends, draws every
// stick of it, so all of them leave the same board and give away the same cells; one run of the
// rules per chain or loop, on a copy of the working board, finds that count. A candidate beside
// no such cell leaves both its cells with two free sides or more and gives nothing away.

namespace quelt {

namespace {

constexpr int kGridCells = 100;  // the 10 by 10 grid; the octagon's 76 cells lie on it
constexpr std::int8_t kOffGrid = -1;
constexpr std::int8_t kNoChain = -1;

std::size_t At(int index) { return static_cast<std::size_t>(index); }

// The board's geometry as the count needs it, taken once from CellsBeside and CellSides: the two
// grid cells beside every stick (row * 10 + column, or kOffGrid) and the four sides of every cell.
struct Geometry {
  std::array<std::array<std::int8_t, 2>, kSlotCount> cellsBeside{};
  std::array<std::array<std::uint8_t, 4>, kGridCells> sides{};
};

std::int8_t GridCell(Cell cell) {
  if (cell.row < 0 || cell.row > 9 || cell.column < 0 || cell.column > 9) return kOffGrid;
  return static_cast<std::int8_t>(10 * cell.row + cell.column);
}

const Geometry& TheGeometry() {
  static const Geometry geometry = [] {
    Geometry g;
    for (int s = 0; s < kSlotCount; ++s) {
      const std::array<NeighbourCell, 2> beside = CellsBeside(static_cast<StickIndex>(s));
      for (std::size_t i = 0; i < 2; ++i)
        g.cellsBeside.at(At(s)).at(i) = GridCell(beside.at(i).cell);
    }
    for (int cell = 0; cell < kGridCells; ++cell) {
      const CellSideIndexes s = CellSides(cell / 10, cell % 10);
      g.sides.at(At(cell)) = {static_cast<std::uint8_t>(s.top), static_cast<std::uint8_t>(s.bottom),
                              static_cast<std::uint8_t>(s.left),
                              static_cast<std::uint8_t>(s.right)};
    }
    return g;
  }();
  return geometry;
}

// The working board: which sticks are free, and how many free sides each cell has.
struct Position {
  std::array<bool, kSlotCount> free{};
  std::array<std::int8_t, kGridCells> freeSides{};
};

// Draws sticks on a working board by the rules of claiming and counts the cells claimed.
class Claims {
 public:
  Claims(const Geometry& geometry, const std::array<bool, kGridCells>& claimable)
      : geometry_(geometry), claimable_(claimable) {}

  // Draws the free stick s. A claimable cell it leaves with no free side is claimed; one it
  // leaves with one free side is noted for Follow.
  void Draw(Position& position, int s) {
    position.free.at(At(s)) = false;
    for (std::int8_t cell : geometry_.cellsBeside.at(At(s))) {
      std::int8_t& left = position.freeSides.at(At(cell));
      --left;
      if (!claimable_.at(At(cell))) continue;
      if (left == 0) ++claimed_;
      if (left == 1) Note(cell);
    }
  }

  void Note(int cell) { pending_.at(At(pendingCount_++)) = static_cast<std::int8_t>(cell); }

  // Draws the last free side of every noted cell, and of every cell that this leaves with one
  // free side, until there is none.
  void Follow(Position& position) {
    while (pendingCount_ > 0) {
      const int cell = pending_.at(At(--pendingCount_));
      if (position.freeSides.at(At(cell)) != 1) continue;  // its last side was drawn meanwhile
      for (std::uint8_t side : geometry_.sides.at(At(cell))) {
        if (position.free.at(side)) {
          Draw(position, side);
          break;
        }
      }
    }
  }

  // The cells claimed since the last call.
  int TakeClaimed() {
    const int claimed = claimed_;
    claimed_ = 0;
    return claimed;
  }

 private:
  const Geometry& geometry_;
  const std::array<bool, kGridCells>& claimable_;
  // A cell is noted when its free sides drop to one, which happens once per cell and run.
  std::array<std::int8_t, kGridCells> pending_{};
  int pendingCount_ = 0;
  int claimed_ = 0;
};

}  // namespace

GiveAwayTable ComputeGiveAway(const StickCodes& snapshot) {
  const Geometry& geometry = TheGeometry();

  Position position;
  for (int s = 0; s < kSlotCount; ++s) {
    const bool free = snapshot.at(At(s)) == kCodeFree;
    position.free.at(At(s)) = free;
    if (!free) continue;
    for (std::int8_t cell : geometry.cellsBeside.at(At(s))) {
      if (cell == kOffGrid) {
        throw std::invalid_argument("free stick " + std::to_string(s) +
                                    " lies on the outer line of the grid");
      }
    }
  }
  // A cell can be claimed only if each side is free or drawn: a hidden side is never drawn.
  std::array<bool, kGridCells> claimable{};
  for (int cell = 0; cell < kGridCells; ++cell) {
    int freeSides = 0;
    bool sidesOnBoard = true;
    for (std::uint8_t side : geometry.sides.at(At(cell))) {
      const std::int16_t code = snapshot.at(side);
      if (code == kCodeFree) ++freeSides;
      if (code != kCodeFree && code != kCodeDrawn) sidesOnBoard = false;
    }
    position.freeSides.at(At(cell)) = static_cast<std::int8_t>(freeSides);
    claimable.at(At(cell)) = sidesOnBoard;
  }
  const Position asFound = position;

  // Cells that some free stick closes already, and the cells that follow from them, fall to the
  // opponent whatever the computer draws (unless it draws one of those sticks itself).
  Claims claims(geometry, claimable);
  for (int cell = 0; cell < kGridCells; ++cell) {
    if (claimable.at(At(cell)) && position.freeSides.at(At(cell)) == 1) claims.Note(cell);
  }
  claims.Follow(position);
  const int claimedAnyway = claims.TakeClaimed();

  GiveAwayTable table{};
  table.fill(kNotACandidate);
  std::array<std::int8_t, kGridCells> chainOf{};
  chainOf.fill(kNoChain);
  std::array<int, kGridCells> chainCount{};
  int chains = 0;
  auto inChain = [&](int cell) {
    return claimable.at(At(cell)) && position.freeSides.at(At(cell)) == 2;
  };

  for (int c = 0; c < kSlotCount; ++c) {
    if (!asFound.free.at(At(c))) continue;
    const std::array<std::int8_t, 2>& beside = geometry.cellsBeside.at(At(c));

    if (!position.free.at(At(c))) {
      // c is the last side of a cell closable already, or follows from one: drawing it changes
      // nothing that follows, except that the cells it closes itself are not counted.
      int closedByC = 0;
      for (std::int8_t cell : beside) {
        if (claimable.at(At(cell)) && asFound.freeSides.at(At(cell)) == 1) ++closedByC;
      }
      table.at(At(c)) = To16(claimedAnyway - closedByC);
      continue;
    }

    int given = 0;
    for (std::int8_t start : beside) {
      if (!inChain(start)) continue;
      if (chainOf.at(At(start)) == kNoChain) {
        // Label the chain or loop through start, then run the rules once for all its sticks.
        const auto id = static_cast<std::int8_t>(chains++);
        std::array<std::int8_t, kGridCells> walk{};
        int walkCount = 0;
        chainOf.at(At(start)) = id;
        walk.at(At(walkCount++)) = start;
        while (walkCount > 0) {
          const int cell = walk.at(At(--walkCount));
          for (std::uint8_t side : geometry.sides.at(At(cell))) {
            if (!position.free.at(side)) continue;
            const std::array<std::int8_t, 2>& ends = geometry.cellsBeside.at(side);
            const int next = ends[0] == cell ? ends[1] : ends[0];
            if (!inChain(next) || chainOf.at(At(next)) != kNoChain) continue;
            chainOf.at(At(next)) = id;
            walk.at(At(walkCount++)) = static_cast<std::int8_t>(next);
          }
        }
        Position trial = position;
        claims.Draw(trial, c);
        claims.Follow(trial);
        chainCount.at(At(id)) = claims.TakeClaimed();
      }
      given = chainCount.at(At(chainOf.at(At(start))));
      break;
    }
    table.at(At(c)) = To16(claimedAnyway + given);
  }
  return table;
}

}  // namespace quelt
