// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Whether the desktop draws the window's title bar. On X11 the window manager always does; on
// Wayland, under any of the names the toolkit's Wayland platform goes by, only a compositor
// that offers server-side decorations does, and elsewhere the window draws its own.
#pragma once

namespace quelt::window {
class Form1;
}

namespace quelt::app {

// Whether the toolkit is handed its Wayland connection as a socket (WAYLAND_SOCKET), which it
// takes away as it connects: read before the application opens its platform.
bool HandedWaylandSocket();

// True unless the program runs on Wayland and the compositor the toolkit talks to offers no
// server-side decorations, or cannot be asked. Once the application has opened its platform;
// `handedSocket` is what HandedWaylandSocket() said before.
bool DesktopDrawsTitleBars(bool handedSocket);

// Shows the game's window, with a title bar of its own where the desktop draws none: the
// toolkit's stand-in there would offer maximise and edges to resize by.
void ShowWindow(window::Form1& form, bool handedSocket);

}  // namespace quelt::app
