// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The start without a display. When Qt can open no window system (no DISPLAY or WAYLAND_DISPLAY,
// a display that does not answer, a QT_QPA_PLATFORM that names no usable platform), it prints a
// page about reinstalling the program and aborts, which leaves a core file. While the
// application object is being made, a DisplayCheck holds Qt's messages back; if Qt gives up on
// the platform, the game prints one line that says what is missing and how to run it, and ends
// with exit status 1. Once a display is open, the held messages go out as Qt would have sent
// them.
//
//   quelt::ui::DisplayCheck displayCheck;
//   QApplication app(argc, argv);
//   displayCheck.Passed();
#pragma once

namespace quelt::ui {

class DisplayCheck {
 public:
  DisplayCheck();
  ~DisplayCheck();
  DisplayCheck(const DisplayCheck&) = delete;
  DisplayCheck& operator=(const DisplayCheck&) = delete;

  // A display is open: Qt's own message handling is back, and the held messages are passed on.
  void Passed();

 private:
  bool passed_ = false;
};

}  // namespace quelt::ui
