// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// What the game needs from its window: the few operations on the game's controls that the new
// game, the start of play, a move, Yellow's turn and the menus' rules use. The Qt window
// implements it; tests mirror and record it.
#pragma once

#include <cstdint>
#include <string>

#include "board/stick_board.h"

namespace quelt {

// The two menu-bar entries that the game enables and disables.
enum class Menu {
  Help,     // "Help" (pomoc)
  Options,  // "Options" (op)
};

// The two groups of options under "Options", each a set of check marks of which exactly one is
// set. The options are those check marks and nothing else: the game never keeps a copy.
enum class OptionGroup {
  Opponent,     // "Your opponent" (a11111): 0 "Human" (oki(0)), 1 "Computer" (oki(1))
  FirstPlayer,  // "Who goes first" (p38748): 0 "Blue player", 1 "Yellow player", 2 "Random" (wg)
};
inline constexpr std::int16_t kHuman = 0;
inline constexpr std::int16_t kComputer = 1;
inline constexpr std::int16_t kBluePlayer = 0;
inline constexpr std::int16_t kYellowPlayer = 1;
inline constexpr std::int16_t kRandomPlayer = 2;

// Items in a group: 2 opponents, 3 choices of who goes first.
constexpr std::int16_t OptionCount(OptionGroup group) {
  return group == OptionGroup::Opponent ? 2 : 3;
}

class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // The system beep of a refused press.
  virtual void Beep() = 0;

  // The board box. While it is disabled no press reaches a stick.
  virtual void SetBoardEnabled(bool enabled) = 0;
  virtual void SetBoardVisible(bool visible) = 0;
  // Sets the board's background to the paper picture, which also wipes every painted token.
  virtual void ResetBoardPicture() = 0;
  // Paints the token of player 0 (Blue) or 1 (Yellow) into the board's persistent image, its
  // top-left corner at a board pixel, at its natural size.
  virtual void PaintToken(std::int16_t player, Pixel topLeft) = 0;
  // Tells the board view that stick slots changed and must be drawn again.
  virtual void SticksChanged() = 0;

  // Labels, buttons and the turn indicator.
  virtual void SetScoreText(std::int16_t player, const std::string& text) = 0;
  virtual void SetIndicatorPicture(std::int16_t player) = 0;
  virtual void SetIndicatorVisible(bool visible) = 0;
  virtual void SetContinueVisible(bool visible) = 0;
  virtual void SetMenuEnabled(Menu menu, bool enabled) = 0;

  // The help panel's layout steps of a new game.
  virtual void LayOutHelpLabel() = 0;  // places the help label and fills in its text
  virtual void LayOutHelpPanel() = 0;  // places OK, sizes, hides and moves the panel
  virtual void SetHelpPanelVisible(bool visible) = 0;

  // The options' check marks, read at the moment they matter.
  virtual bool OptionChecked(OptionGroup group, std::int16_t item) const = 0;
  virtual void SetOptionChecked(OptionGroup group, std::int16_t item, bool checked) = 0;
};

}  // namespace quelt
