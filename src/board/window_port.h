// What the rules need from the window: the few operations of the game's controls that the
// board, the game flow and the computer use. The Qt window implements it; tests record it.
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
  virtual void LayOutHelpLabel() = 0;     // places the help label and fills in its text
  virtual void HidePictureHolders() = 0;  // the three hidden picture stores
  virtual void LayOutHelpPanel() = 0;     // places OK, sizes, hides and moves the panel
  virtual void SetHelpPanelVisible(bool visible) = 0;

  // The options are the menus' check marks, read at the moment they matter.
  virtual bool OpponentIsComputer() const = 0;                   // "Computer" checked
  virtual bool FirstPlayerChecked(std::int16_t item) const = 0;  // 0 Blue, 1 Yellow, 2 Random
};

}  // namespace quelt
