// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The beep of a refused press. It asks the desktop's event-sound service for its window-system
// bell, which sounds on X11 and Wayland desktops alike; where that service has no sound to
// play, it rings the window system's bell through Qt instead. When the sound server has gone
// (stopped or restarted), the next beep opens a new connection and reaches the server that runs
// then; only when none answers does that beep ring the bell. A sound library that runs out of
// memory ends the game with the out-of-memory line (app/out_of_memory.h).
#pragma once

#include "window/beep.h"

struct ca_context;

namespace quelt::app {

class SystemBeep final : public window::Beep {
 public:
  SystemBeep() = default;
  ~SystemBeep() override;
  SystemBeep(const SystemBeep&) = delete;
  SystemBeep& operator=(const SystemBeep&) = delete;

  void Sound() override;
  // Beeps that rang the window system's bell because no event sound could be played.
  int fallbacks() const { return fallbacks_; }

 private:
  // Opens the context: false when no sound server answers.
  bool Open();
  void Close();
  // Plays the event sound on the context, opening it first if none is open.
  bool Play();

  // Opened at the first beep, so a game that never beeps never touches the sound system.
  ca_context* context_ = nullptr;
  int fallbacks_ = 0;
};

}  // namespace quelt::app
