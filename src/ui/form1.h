// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's one window: the board with its sticks, headings, scores and turn indicator, the
// "Continue" button, the help panel and the menu bar. It owns the game and carries out, on its
// controls, everything the game asks of its window.
// docs/controls.md explains the short names of the controls, the menus and their handlers.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/game.h"
#include "game/random_source.h"
#include "game/window_port.h"
#include "ui/pictures.h"
#include "ui/system_beep.h"

class QAction;
class QMenu;
class QPushButton;

namespace quelt::ui {

class BoardBox;
class HelpPanel;
class ImageBox;
class PlainLabel;

// The help text: three paragraphs joined by carriage returns (character 13).
extern const char* const kWelcomeText;
extern const char* const kRuleText;
extern const char* const kClosingText;

class Form1 : public QMainWindow, public WindowPort {
  Q_OBJECT

 public:
  // The window size below the menu bar.
  static constexpr int kClientWidth = 347;
  static constexpr int kClientHeight = 347;

  // Builds every control in its design state and runs the new-game sequence, so the window is
  // in Set-up when it is first shown. The random numbers come from the time of day, or from
  // `random` where one is given.
  Form1();
  explicit Form1(RandomSource& random);
  ~Form1() override;

  const Game& game() const { return game_; }
  // Refused presses so far; each one also emits beeped().
  int beepCount() const { return beepCount_; }
  const SystemBeep& systemBeep() const { return beep_; }

  // The event handlers, each named after its control and event; a handler of a control array
  // receives the element's index. Each hands its event to the game.
  void Form_Load();                          // the load event: the new-game sequence
  void Command2_Click();                     // "Continue"
  void slika_MouseDown(std::int16_t Index);  // any button pressed on the visible stick Index
  void menu_Click(std::int16_t Index);       // 0 "New game", 1 "Exit"
  void oki_Click(std::int16_t Index);        // 0 "Human", 1 "Computer"
  void wg_Click(std::int16_t Index);         // 0 "Blue player", 1 "Yellow player", 2 "Random"
  void pomoc_Click();                        // "Help"
  void Command1_Click();                     // the help panel's "OK"

  // What the game asks of its window.
  void Beep() override;
  void SetBoardEnabled(bool enabled) override;
  void SetBoardVisible(bool visible) override;
  void ResetBoardPicture() override;
  void PaintToken(std::int16_t player, Pixel topLeft) override;
  void SticksChanged() override;
  void SetScoreText(std::int16_t player, const std::string& text) override;
  void SetIndicatorPicture(std::int16_t player) override;
  void SetIndicatorVisible(bool visible) override;
  void SetContinueVisible(bool visible) override;
  void SetMenuEnabled(Menu menu, bool enabled) override;
  void LayOutHelpLabel() override;
  void LayOutHelpPanel() override;
  void SetHelpPanelVisible(bool visible) override;
  bool OptionChecked(OptionGroup group, std::int16_t item) const override;
  void SetOptionChecked(OptionGroup group, std::int16_t item, bool checked) override;

 signals:
  void beeped();
  // A token was painted into the board, its top-left corner at a board pixel. For tests that
  // follow the game while a move, or the computer's reply, is being worked out.
  void tokenPainted(std::int16_t player, QPoint topLeft);

 private:
  explicit Form1(RandomSource* injected);
  void BuildControls();
  void BuildMenus();
  // The picture holder of a player's token or of the board's background: 0 Blue, 1 Yellow,
  // 2 the paper. Checked: any other index throws.
  const Picture& ikona(int index) const;
  // An option's menu item. Checked: an item outside its group throws.
  QAction* OptionItem(OptionGroup group, std::int16_t item) const;

  std::unique_ptr<TimeSeededRandom> ownRandom_;
  Game game_;
  SystemBeep beep_;
  int beepCount_ = 0;

  // The picture holders, kept as plain pictures rather than hidden controls, and the help
  // panel's pictures.
  const std::array<Picture, 3> ikona_{Picture(QStringLiteral("blue_token.png")),
                                      Picture(QStringLiteral("yellow_token.png")),
                                      Picture(QStringLiteral("paper.jpg"))};
  const Picture wood_{QStringLiteral("wood.jpg")};
  const Picture logo_{QStringLiteral("logo.png")};

  QWidget* client_ = nullptr;
  BoardBox* picture1_ = nullptr;
  QPushButton* command2_ = nullptr;
  HelpPanel* picture2_ = nullptr;
  PlainLabel* label2_ = nullptr;
  PlainLabel* label3_ = nullptr;
  std::array<PlainLabel*, 2> bodi_{};
  ImageBox* image2_ = nullptr;

  QMenu* game_menu_ = nullptr;
  std::array<QAction*, 2> menu_{};
  QMenu* op_ = nullptr;
  QMenu* a11111_ = nullptr;
  std::array<QAction*, 2> oki_{};
  QMenu* p38748_ = nullptr;
  std::array<QAction*, 3> wg_{};
  QAction* pomoc_ = nullptr;
};

}  // namespace quelt::ui
