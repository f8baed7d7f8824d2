// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The beep of a refused press. It asks the desktop's event-sound service for its window-system
// bell, which sounds on X11 and Wayland desktops alike; where that service cannot play it, it
// rings the window system's bell through Qt instead. Whatever the sound library or its server
// do, a beep neither ends the game nor prints a line.
//
// When the sound server has gone (stopped or restarted), the next beep opens a new connection
// and reaches the server that runs then. While none answers, the beep rings the bell and asks
// again only after a pause, so a flood of refused presses makes few attempts. Nor does it ask
// where the sound system could not work and would only print (app/sound_driver.h: no server to
// reach; here: file descriptors or address space running short). The game ends
// with the out-of-memory line (app/out_of_memory.h) only when the sound library reports that
// it ran out of memory and a small allocation of the game's own then fails too; a library that
// says so for want of file descriptors only loses its turn.
#pragma once

#include <chrono>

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

  // How long the beep leaves the sound system alone after it found no server or failed.
  static constexpr std::chrono::seconds kRetryPause{3};

 private:
  using Clock = std::chrono::steady_clock;

  // Opens the context: false when no sound server answers.
  bool Open();
  void Close();
  // Plays the event sound on the context, opening it first if none is open.
  bool Play();
  // What the sound library returned, unless it says it ran out of memory where memory is in
  // fact short: then the game ends.
  static int Checked(int result);

  // Opened at the first beep, so a game that never beeps never touches the sound system.
  ca_context* context_ = nullptr;
  // No context is opened before this time, after an open that failed.
  Clock::time_point nextOpen_{};
  int fallbacks_ = 0;
};

}  // namespace quelt::app
