// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// What a screen reader, voice control or test automation reads of the window and may press in
// it. The window's own controls paint themselves, so Qt would show them as unnamed fillers: here
// the labels read as labels with their text, the pictures and the board as named graphics, and
// the help panel as a panel. The menu items offer their action only while a player could click
// them: an item of a greyed menu offers none, as a greyed item itself offers none.
#pragma once

namespace quelt::window {

// Makes Qt describe the window's controls as above. Once is enough; a second call does nothing.
// It must run before the window's controls are first asked for their description, that is
// before the window is built.
void InstallAccessibleControls();

}  // namespace quelt::window
