// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// How the game tells whoever shows it that something happened. The game holds the whole state;
// whoever shows it reads that state again when it hears of a change.
#pragma once

namespace quelt {

class GameObserver {
 public:
  virtual ~GameObserver() = default;

  // The game's state changed: an operation ran to its end.
  virtual void StateChanged() = 0;
  // A press on a drawn stick (or the last move) was refused: the system beep. Nothing changed.
  virtual void PressRefused() = 0;
};

}  // namespace quelt
