// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The start of the window. Every way of failing to get a window on a desktop ends with exactly
// one line on standard error that names the cause, and exit status 1: no abort, no core file,
// nothing left running without a window.
//
// Before Qt starts, the check refuses what it can tell cheaply from the environment and the
// command line (one line, status 1):
// - a platform other than a desktop's (xcb, wayland and Qt's wayland-* variants) or Qt's
//   offscreen one, named by QT_QPA_PLATFORM or -platform: Qt's framebuffer, VNC, minimal and
//   Vulkan platforms show no window on a desktop, and VNC would serve the game to the network;
// - an X display name whose screen number, after the dot, is not a number from 0 up (Qt's X11
//   platform crashes on ":0.-1");
// - a QT_SCALE_FACTOR or a factor in QT_SCREEN_SCALE_FACTORS that is not a finite number from
//   0.25 to 8;
// - a limit of open files (ulimit -n) or of the stack (ulimit -s) below what a whole game needs,
//   where the hard limit does not let the game raise it (GLib aborts without files, fontconfig
//   overflows a small stack).
// Where neither names the platforms, the game names Qt's own choice (Wayland first in a Wayland
// session, then X11), so that it knows which platform each of Qt's attempts was.
// Then, while the application object is being made, Qt's messages are held back by a message
// handler, what libraries write to standard error themselves is set aside, and a watchdog ends
// a start that waits for a display for longer than 20 seconds of its own running: a start that
// is stopped and continued (Ctrl+Z, a debugger) does not count the time it stood still.
// The check follows Qt by the category and type of its messages, never by their words: Qt's
// plugin loader ends each platform it tried in vain with one message in "qt.qpa.plugin"
// (information where the plugin was found, a warning where it was not; from Qt 6.5 on, a found
// "xcb" plugin gets a warning before its information), and a platform that could not reach its
// display says something of its own before that. When Qt gives up (its
// fatal message), the game prints one line that says what is missing for each platform: the X
// display, the Wayland compositor, the plugin, or memory (the plugin found but not loaded under
// an address-space limit). An X server that answered and refused the game (no or a wrong
// authority cookie, no room for another client) is named as a refusal, quoting the reason that
// Xlib printed of it while standard error was set aside; otherwise what was set aside is passed
// on once the application object is made.
// Once a platform runs, until its window is first exposed: an X11 connection that Qt's
// platform reports broken (xcb_connection_has_error() on the connection Qt hands out) ends the
// start with one line, or with the out-of-memory line for libxcb's want of memory; on Wayland,
// whose platform ends the program itself right after it says its connection broke, each of
// Qt's warnings is said at once, in Qt's words. Passed() refuses a screen whose scale factor,
// from all of Qt's settings together, comes to something outside 0.25 to 8, and a screen of
// fewer than 15 bits of colour, where Qt's painter gets no paint engine; the held messages go
// on to Qt's own handler once a window is first exposed. A paint of the window that gets no
// paint engine all the same (the window's category "quelt.window.paint") ends the start with
// one line, or with the out-of-memory line where the window's picture cannot be allocated; in
// play it is said once.
//
//   quelt::app::DisplayCheck displayCheck(argc, argv);
//   QApplication app(argc, argv);
//   displayCheck.Passed();
#pragma once

#include <QObject>
#include <string>
#include <string_view>

class QCoreApplication;

namespace quelt::app {

// A value from the environment or the command line as a message quotes it: in double quotes,
// with quotes, backslashes, control characters and bytes that are not UTF-8 escaped.
std::string Quoted(std::string_view value);

class DisplayCheck {
 public:
  DisplayCheck(int argc, char** argv);
  ~DisplayCheck();
  DisplayCheck(const DisplayCheck&) = delete;
  DisplayCheck& operator=(const DisplayCheck&) = delete;

  // A display is open: its screens' scale factors are checked. The held messages are passed on,
  // and Qt's own message handling is back but for failed allocations, once a window is first
  // exposed or after three seconds of the event loop, whichever comes first.
  void Passed();

 private:
  class FirstExposure : public QObject {
   public:
    // Watches the application's events until the first exposure or for three seconds.
    explicit FirstExposure(QCoreApplication* application);
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    // Passes the held messages on and goes.
    void Release();
  };

  static void PassOnHeldMessages();

  bool passed_ = false;
};

}  // namespace quelt::app
