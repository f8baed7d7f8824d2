// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's end when memory runs out: one line, "quelt: out of memory", and exit status 1, at
// the first failed allocation the game can see, before anything runs on a half-made state and
// before a library floods standard error or blames the window system. It covers the game's own
// allocations (operator new), Qt's (which throw std::bad_alloc), an exception that reaches
// std::terminate, and the places that report a failure instead of throwing: the X11 connection
// that libxcb closes for want of memory, a paint of the window that gets no picture to paint
// on (see DisplayCheck), the sound library's context (see SystemBeep).
#pragma once

namespace quelt::app {

// Installs the handlers for operator new and std::terminate. Call first thing in main.
void EndOnOutOfMemory();

// Prints the line and ends the program with status 1, without allocating or running
// destructors. `detail`, if given, follows the line after a colon.
[[noreturn]] void OutOfMemory(const char* detail = nullptr);

// Where the game's one line goes: standard error, or the descriptor it was moved to while the
// start sets standard error aside (see DisplayCheck).
int LineOutput();
void SetLineOutput(int fd);

}  // namespace quelt::app
