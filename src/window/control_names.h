// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The object name of every control of the window. The controls keep the short names of the
// game's design, partly the toolkit's defaults and partly words of their own (slika the sticks,
// bodi the scores, pomoc help, oki the opponents, wg who goes first, op the options); this table
// is where those names meet the classes and members that hold the controls, and the tests find
// the controls by them.
#pragma once

#include <array>

namespace quelt::window::names {

inline constexpr const char* kWindow = "Form1";
// The area below the menu bar, black around the board and the help panel (not in the design).
inline constexpr const char* kClientArea = "client";
// The board: the paper, the claimed cells' tokens and the sticks slika(0) to slika(219), which
// it draws itself; on it the headings, the score labels and the turn indicator.
inline constexpr const char* kBoard = "Picture1";
inline constexpr const char* kBlueHeading = "Label2";
inline constexpr const char* kYellowHeading = "Label3";
inline constexpr std::array<const char*, 2> kScoreLabels = {"bodi(0)", "bodi(1)"};  // by player
inline constexpr const char* kTurnIndicator = "Image2";
inline constexpr const char* kContinueButton = "Command2";
// The help panel, with the logo, the help text and its OK button.
inline constexpr const char* kHelpPanel = "Picture2";
inline constexpr const char* kLogo = "Image1";
inline constexpr const char* kHelpText = "Label1";
inline constexpr const char* kHelpOkButton = "Command1";

// The menus and their items; an item's index in its array is its index in the design.
inline constexpr const char* kGameMenu = "game";
inline constexpr std::array<const char*, 2> kGameItems = {"menu(0)", "menu(1)"};  // New game, Exit
inline constexpr const char* kOptionsMenu = "op";
inline constexpr const char* kOpponentMenu = "a11111";
inline constexpr std::array<const char*, 2> kOpponentItems = {"oki(0)",
                                                              "oki(1)"};  // Human, Computer
inline constexpr const char* kFirstPlayerMenu = "p38748";
// Blue player, Yellow player, Random.
inline constexpr std::array<const char*, 3> kFirstPlayerItems = {"wg(0)", "wg(1)", "wg(2)"};
inline constexpr const char* kHelpItem = "pomoc";

}  // namespace quelt::window::names
