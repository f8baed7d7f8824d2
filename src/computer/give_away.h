// The give-away count of every candidate stick, worked out from the board's structure: the
// cells with two drawn sides form chains and loops, and every stick of one chain or loop gives
// the opponent the same cells, so each chain is followed once per board, not once per stick.
#pragma once

#include "computer/stick_codes.h"

namespace quelt {

// The table for the board in `snapshot`: 255 for every stick whose code is not 0, and for every
// free stick the number of cells the opponent could claim one after another once it is drawn
// (the stick itself is drawn without claiming anything). Equal, entry for entry, to drawing
// each candidate on a copy and rescanning until no stick closes a cell.
//
// Every free stick must have both its cells on the 10 by 10 grid (no free stick on grid line 0
// or 10), as on every board of the game; otherwise std::invalid_argument is thrown.
GiveAwayTable ComputeGiveAway(const StickCodes& snapshot);

}  // namespace quelt
