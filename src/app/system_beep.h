// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The beep of a refused press: the desktop's event sound for its window-system bell, played by
// libcanberra through whatever back end it finds, and the window system's bell through Qt
// whenever that sound cannot play. After a failure the sound library is left alone for a few
// seconds, and the bell rings meanwhile. Nothing the libraries would print reaches standard error:
// the ALSA library's errors (a machine without a sound card) are told to go nowhere.
//
// The sound library's calls run on a thread of the beep's own, so a sound server that hangs or
// never answers costs the window nothing: while the thread is still busy with one beep, the
// next rings the bell. Whatever the library does, a beep neither ends the game nor keeps it
// waiting; at the end the game waits for the thread a moment at most.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "window/beep.h"

namespace quelt::app {

class SystemBeep final : public window::Beep {
 public:
  SystemBeep();
  ~SystemBeep() override;
  SystemBeep(const SystemBeep&) = delete;
  SystemBeep& operator=(const SystemBeep&) = delete;

  void Sound() override;

  // How long the sound library is left alone after it could not play.
  static constexpr std::chrono::seconds kRetryPause{3};

 private:
  // What the window's thread and the sound thread share; the thread keeps it as long as it runs.
  struct Shared;
  static void RunSoundThread(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  // Started at the first beep, so a game that never beeps never touches the sound system.
  std::thread thread_;
};

}  // namespace quelt::app
