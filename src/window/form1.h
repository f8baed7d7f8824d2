// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's one window: the board with its sticks, headings, scores and turn indicator, the
// "Continue" button, the help panel and the menu bar. It hands every event of its controls to
// the game, and shows the game's state: whenever the game tells it of a change, every control is
// set from that state. The controls' object names are in window/control_names.h.
#pragma once

#include <QMainWindow>
#include <array>

#include "game/game.h"
#include "game/game_observer.h"
#include "window/beep.h"
#include "window/pictures.h"

class QAction;
class QMenu;
class QPushButton;

namespace quelt::window {

class BoardView;
class HelpPanel;
class ImageBox;
class PlainLabel;

class Form1 : public QMainWindow, private GameObserver {
  Q_OBJECT

 public:
  // The window size below the menu bar.
  static constexpr int kClientWidth = 347;
  static constexpr int kClientHeight = 347;

  // Builds every control, observes `game` and runs the load event, so the window is in Set-up
  // when it is first shown. A refused press sounds `beep`. The game and the beep must outlive
  // the window.
  Form1(Game& game, Beep& beep);
  ~Form1() override;

  // Draws the window's own title bar, with minimise and close, for a desktop whose compositor
  // draws none. Called before the window is first shown.
  void DrawTitleBar();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // The event handlers, each named after its control and event; a handler of a control array
  // receives the element's index. Each hands its event to the game when the game's phase
  // offers it, and otherwise does nothing.
  void Form_Load();                 // the load event: a new game
  void Command2_Click();            // "Continue"
  void slika_MouseDown(int Index);  // any button pressed on the stick Index
  void menu_Click(int Index);       // 0 "New game", 1 "Exit"
  void oki_Click(int Index);        // 0 "Human", 1 "Computer"
  void wg_Click(int Index);         // 0 "Blue player", 1 "Yellow player", 2 "Random"
  void pomoc_Click();               // "Help"
  void Command1_Click();            // the help panel's "OK"

  void BuildControls();
  void BuildMenus();
  // What the game tells its window.
  void StateChanged() override;
  void PressRefused() override;
  // Sets the options' check marks from the game.
  void ShowOptions();
  const Picture& TokenPicture(Player player) const;

  Game& game_;
  Beep& beep_;

  // The players' tokens (by player), the board's paper and the help panel's pictures.
  const std::array<Picture, 2> tokens_{Picture(QStringLiteral("blue_token.png")),
                                       Picture(QStringLiteral("yellow_token.png"))};
  const Picture paper_{QStringLiteral("paper.png")};
  const Picture wood_{QStringLiteral("wood.jpg")};
  const Picture logo_{QStringLiteral("logo.png")};

  QWidget* client_ = nullptr;
  BoardView* boardView_ = nullptr;
  std::array<PlainLabel*, 2> scoreLabels_{};  // by player
  ImageBox* turnIndicator_ = nullptr;
  QPushButton* continueButton_ = nullptr;
  HelpPanel* helpPanel_ = nullptr;

  QMenu* optionsMenu_ = nullptr;
  std::array<QAction*, 2> opponentItems_{};     // by Opponent
  std::array<QAction*, 3> firstPlayerItems_{};  // by FirstPlayer
  QAction* helpItem_ = nullptr;
};

}  // namespace quelt::window
