// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Plays the game core from arbitrary bytes, the way a player could through the window: new
// games, options, help, Continue and presses on any stick slot, each only when the game offers
// it (asked through its own Can... questions, as the window asks them). Now and then an
// operation the game does not offer is tried anyway: it must throw std::logic_error and change
// nothing. After every command the game's invariants and what the observer heard are checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quelt::testing {

struct CommandStats {
  long commands = 0;
  long presses = 0;
  long games = 0;
  long fullBoards = 0;
  long notOffered = 0;  // operations tried outside their phase, each refused as it must be
};

// Throws std::logic_error (or the core's own error) when anything breaks.
CommandStats PlayCommands(std::span<const std::uint8_t> bytes);

}  // namespace quelt::testing
