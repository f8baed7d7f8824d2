// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Which of the sound library's backends the beep may use on this machine.
#pragma once

struct ca_context;

namespace quelt::app {

// Without a sound card, ALSA can reach nothing but a sound server, and the PulseAudio backend
// reaches that directly (PipeWire speaks its protocol too), while the ALSA backend only prints a
// page of errors on standard error. So on a machine without a sound card the context is held to
// the PulseAudio backend, even where ALSA's is the only one installed or CANBERRA_DRIVER names
// it; where that backend finds no server either, the beep falls back to the window system's
// bell. Call it before the context is opened.
void KeepAlsaAwayWithoutASoundCard(ca_context* context);

}  // namespace quelt::app
