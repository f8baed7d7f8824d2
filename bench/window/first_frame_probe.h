// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Measures a window's start: when its first frame has been painted, prints the monotonic clock
// and the peak resident memory so far, then ends the program. Shared by the game's window and
// the empty main window it is compared with, so both are measured the same way.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace quelt::bench {

inline bool Stay(int argc, char* argv[]) { return argc > 1 && std::string(argv[1]) == "--stay"; }

inline long PeakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

class FirstFrameProbe : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      // The frame is on screen once the paint pass that holds this event has been flushed, so
      // report from the next turn of the event loop.
      QTimer::singleShot(0, this, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first_frame_ns %lld\npeak_rss_kb %ld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    PeakResidentKilobytes());
        std::fflush(stdout);
        QApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool painted_ = false;
};

}  // namespace quelt::bench
