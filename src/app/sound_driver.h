// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Which of the sound library's backends the beep may use on this machine, and whether it may use
// any at all.
//
// The PulseAudio backend reaches a sound server (PipeWire speaks its protocol too). When no
// server is named, the PulseAudio library looks for the user's server in its runtime folder, and
// to do so it makes that folder (XDG_RUNTIME_DIR/pulse, or without XDG_RUNTIME_DIR a folder in
// /tmp with a link to it in ~/.config/pulse), and prints a line on standard error wherever it
// cannot; no setting of the library turns either off. So the backend is only asked where a
// server can answer without that: a server is named (PULSE_SERVER), or the user's runtime folder
// is theirs and holds a server's socket. Without a sound card, ALSA can reach nothing but a sound
// server, and its backend only prints a page of errors, so it is kept away there, even where
// CANBERRA_DRIVER names it.
#pragma once

struct ca_context;

namespace quelt::app {

// Sets the context's backend for this machine as it is now; false when no backend can sound
// quietly, and the beep should ring the window system's bell instead. Call it before the context
// is opened.
bool ChooseSoundDriver(ca_context* context);

}  // namespace quelt::app
