// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The computer's working copy of the board and its table of give-away counts.
#pragma once

#include <array>
#include <cstdint>

#include "board/stick_board.h"

namespace quelt {

// The computer's working copy of the board: 0 free, -1 hidden, 255 drawn.
using StickCodes = std::array<std::int16_t, kSlotCount>;
inline constexpr std::int16_t kCodeFree = 0;
inline constexpr std::int16_t kCodeHidden = -1;
inline constexpr std::int16_t kCodeDrawn = 255;

// Per stick: 255 when it is not a candidate (drawn or hidden), otherwise the number of cells
// the opponent could claim one after another once the computer had drawn it.
using GiveAwayTable = std::array<std::int16_t, kSlotCount>;
inline constexpr std::int16_t kNotACandidate = 255;

}  // namespace quelt
