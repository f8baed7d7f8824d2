// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// A window made with the game it shows, as the game's main makes them, and the game of each such
// window found from the window, for tests that read the state behind what it shows.
#pragma once

#include <map>
#include <memory>

#include "game/game.h"
#include "game/random_source.h"
#include "window/beep.h"
#include "window/form1.h"

namespace quelt::window::testing {

inline std::map<const Form1*, const Game*>& GamesOfWindows() {
  static std::map<const Form1*, const Game*> games;
  return games;
}

// The game that `form` shows; the window must be a FormWithGame's.
inline const Game& GameOf(const Form1& form) { return *GamesOfWindows().at(&form); }

struct FormWithGame {
  FormWithGame(Beep& beep, RandomSource& random)
      : game(std::make_unique<Game>(random)), form(std::make_unique<Form1>(*game, beep)) {
    GamesOfWindows()[form.get()] = game.get();
  }
  ~FormWithGame() { GamesOfWindows().erase(form.get()); }
  FormWithGame(const FormWithGame&) = delete;
  FormWithGame& operator=(const FormWithGame&) = delete;

  std::unique_ptr<Game> game;
  std::unique_ptr<Form1> form;
};

}  // namespace quelt::window::testing
