// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Whether the desktop draws the window's title bar. On X11 the window manager always does; on
// Wayland only a compositor that offers server-side decorations does, and elsewhere the window
// draws its own.
#pragma once

namespace quelt::app {

// True unless the program runs on Wayland and the compositor offers no server-side decorations.
bool DesktopDrawsTitleBars();

}  // namespace quelt::app
