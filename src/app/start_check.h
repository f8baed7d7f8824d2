// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// What the game refuses before its window opens, and the one line it prints where no window can
// open: each ends the program with status 1.
//
// Before Qt starts, the settings Qt would act on wrongly are refused: a platform that shows no
// window on a desktop or serves the game to the network (linuxfb, eglfs, vnc, minimal, ...), an
// X screen number that is no number (Qt's X11 platform crashes on ":0.-1"), and a scale factor
// that is no number from 1 to 8. While Qt opens its platform, its messages are held back; where
// it can open none, the game says which settings it tried and what to do, instead of Qt's
// abort. Once it has opened one, a screen whose scale factor comes outside 1 to 8 from Qt's
// settings together (QT_FONT_DPI, for one) is refused, as the window cannot be drawn whole there.
//
//   if (auto refusal = RefusedSettings()) return Refuse(*refusal);
//   OpeningPlatform opening;
//   QApplication app(argc, argv);
//   opening.Opened();
//   if (auto refusal = RefusedScreens()) return Refuse(*refusal);
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quelt::app {

// A value from the environment as a line quotes it: in double quotes, with quotes, backslashes,
// control characters and bytes that are not UTF-8 escaped.
std::string Quoted(std::string_view value);

// Why the environment's settings are refused, if they are.
std::optional<std::string> RefusedSettings();
// Why the screens Qt opened are refused, if they are.
std::optional<std::string> RefusedScreens();

// Prints "quelt: " and the reason on standard error; returns the exit status 1.
int Refuse(const std::string& reason);

// Holds Qt's messages back while the application object opens its platform: where Qt gives up,
// prints the game's own line and ends the program with status 1; once it has opened one,
// Opened() passes them on to Qt's own handler.
class OpeningPlatform {
 public:
  OpeningPlatform();
  ~OpeningPlatform();
  OpeningPlatform(const OpeningPlatform&) = delete;
  OpeningPlatform& operator=(const OpeningPlatform&) = delete;

  void Opened();
};

}  // namespace quelt::app
