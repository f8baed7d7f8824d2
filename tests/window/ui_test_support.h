// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Helpers for driving the real window as a player would: finding controls by name, clicking at
// window pixels, grabbing what the window shows and reading it back in board coordinates.
#pragma once

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/quelt_application.h"
#include "board/stick_board.h"
#include "board_fixtures.h"
#include "form_with_game.h"
#include "game_state.h"
#include "test_doubles.h"
#include "window/board_view.h"
#include "window/control_names.h"
#include "window/controls.h"
#include "window/form1.h"
#include "window/pictures.h"

namespace quelt::window::testing {

using quelt::testing::Stage;
using quelt::testing::StageName;
using quelt::testing::StageOf;

// The beep as a test hears it: it counts each sound and passes it on to `passOn`, if given.
struct RecordingBeep final : Beep {
  explicit RecordingBeep(Beep* passOn = nullptr) : passOn(passOn) {}
  void Sound() override {
    ++count;
    if (passOn != nullptr) passOn->Sound();
  }
  Beep* passOn;
  int count = 0;
};

// A shown window whose random numbers follow a script: `draws` copies of `r`. Its beeps are
// counted in `beep`, and passed on to `passOn` where one is given.
struct ShownForm {
  explicit ShownForm(int draws = 0, float r = 0.25f, Beep* passOn = nullptr) : beep(passOn) {
    for (int i = 0; i < draws; ++i) random.script.push_back(r);
    form = window.form.get();
    form->show();
    if (!QTest::qWaitForWindowExposed(form)) qFatal("the window was never exposed");
  }
  RecordingBeep beep;
  quelt::testing::ScriptedRandom random;
  FormWithGame window{beep, random};
  Form1* form;
};

template <typename T>
T* Find(const Form1& form, const char* name) {
  T* found = form.findChild<T*>(QLatin1String(name));
  if (found == nullptr) qFatal("no control named %s", name);
  return found;
}

// A window as a player has it: active, so that it takes the keyboard. The Wayland sessions'
// compositor (weston's headless backend) has no seat, so it activates no window, and a Wayland
// client cannot activate itself: there the suite makes the window the active one itself, as Qt
// does when a compositor activates it, and says so once. Elsewhere the window system does it.
inline void Activate(QWidget& window) {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    static const bool said = [] {
      qInfo(
          "on Wayland the compositor activates no window (it has no seat): the suite sets the "
          "active window and its keyboard focus itself");
      return true;
    }();
    Q_UNUSED(said);
    // Deprecated for applications, which ask the window system instead; here nothing else can.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(&window);
    QT_WARNING_POP
  } else {
    window.activateWindow();
  }
  if (!QTest::qWaitFor([&window] { return window.isActiveWindow(); })) {
    qFatal("the window never became active");
  }
}

inline QWidget* Client(const Form1& form) { return form.centralWidget(); }
inline QAction* Item(const Form1& form, const char* name) { return Find<QAction>(form, name); }

// A click with the given button at a pixel of the client area, delivered to the window as the
// window system would, so it reaches whatever control lies on top there.
inline void ClickClient(Form1& form, QPoint clientPixel, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers mods = {}) {
  const QPoint at = Client(form)->mapTo(&form, clientPixel);
  QTest::mouseClick(form.windowHandle(), button, mods, at);
}

inline QPoint BoardToClient(QPoint board) { return BoardView::BoardToWidget(board); }

// A pixel inside stick k that no other stick covers: the middle of a horizontal stick, or a
// vertical stick's middle column halfway between the grid lines.
inline QPoint InsideStick(int k) {
  const QRect s = StickRect(k);
  return IsHorizontal(k) ? s.topLeft() + QPoint(18, 4) : s.topLeft() + QPoint(4, 20);
}

// The stick a player sees on top at a board pixel on a screen of ratio 1, or -1: the sticks are
// drawn in index order, so where they overlap the one with the higher index lies on top, and the
// sunken edge covers the parts of the sticks of grid line 0 beneath it.
inline int StickShownAt(const Game& game, QPoint board) {
  if (!QRect(0, 0, BoardView::kInnerWidth, BoardView::kInnerHeight).contains(board)) return -1;
  int shown = -1;
  for (int k = 0; k < kSlotCount; ++k) {
    if (game.sticks().GetStickState(k) != StickState::Hidden && StickRect(k).contains(board)) {
      shown = k;
    }
  }
  return shown;
}

inline void PressStick(Form1& form, int k, Qt::MouseButton button = Qt::LeftButton) {
  ClickClient(form, BoardToClient(InsideStick(k)), button);
}

inline void ClickButton(Form1& form, const char* name) {
  auto* button = Find<QPushButton>(form, name);
  ClickClient(form, button->mapTo(Client(form), button->rect().center()));
}

// Chooses two people with Blue first: no random number and no computer move.
inline void ChooseHumanBlueFirst(Form1& form) {
  Item(form, names::kOpponentItems.at(0))->trigger();
  Item(form, names::kFirstPlayerItems.at(0))->trigger();
}

// Starts a game between two people with Blue first: "Continue" no longer lies over the board.
inline void StartHumanGame(Form1& form) {
  ChooseHumanBlueFirst(form);
  ClickButton(form, names::kContinueButton);
}

// Clicks an entry of the menu bar itself ("Options", "Help") where it shows.
inline void ClickMenuBar(Form1& form, QAction* entry) {
  QMenuBar* bar = form.menuBar();
  QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                    bar->mapTo(&form, bar->actionGeometry(entry).center()));
}

// What the client area shows, one image pixel per window pixel.
inline QImage GrabClient(const Form1& form) {
  return Client(form)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour at a board pixel of a grabbed client area.
inline QRgb AtBoard(const QImage& client, QPoint board) {
  return client.pixel(BoardToClient(board)) & 0xFFFFFF;
}

// A built-in picture at its natural size, as an image.
inline QImage PictureImage(const char* name) {
  return window::Picture(QLatin1String(name))
      .ForRatio(1.0)
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

inline std::vector<int> SticksIn(const Form1& form, StickState state) {
  return quelt::testing::SticksIn(GameOf(form).sticks(), state);
}

inline bool AgainstComputer(const Form1& form) {
  return GameOf(form).opponent() == Opponent::Computer;
}

// True when the grab shows `picture` at board pixel topLeft over the paper: each opaque pixel
// as it is, the paper at each transparent one.
inline bool ShowsPictureOverPaper(const QImage& client, const QImage& picture, QPoint topLeft) {
  static const QImage paper = PictureImage("paper.png");
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QPoint at = topLeft + QPoint(x, y);
      const QRgb p = picture.pixel(x, y);
      const QRgb expected = qAlpha(p) == 255 ? (p & 0xFFFFFF) : (paper.pixel(at) & 0xFFFFFF);
      if (AtBoard(client, at) != expected) return false;
    }
  }
  return true;
}

// The colours a player sees inside a stick's frame: black once drawn, red for the last move,
// green while free (a vertical stick a shade bluer). Stated here as the player sees them, not
// taken from the window's own constants.
inline constexpr QRgb kShownDrawn = 0x000000;
inline constexpr QRgb kShownLastMove = 0xFF0000;
inline constexpr QRgb kShownFreeHorizontal = 0x80FF80;
inline constexpr QRgb kShownFreeVertical = 0x90FF80;

// The colour inside stick k's frame in a state. Hidden slots show nothing.
inline QRgb ShownStickColour(StickIndex k, StickState state) {
  switch (state) {
    case StickState::Free:
      return IsHorizontal(k) ? kShownFreeHorizontal : kShownFreeVertical;
    case StickState::LastMove:
      return kShownLastMove;
    case StickState::Drawn:
      return kShownDrawn;
    case StickState::Hidden:
      break;
  }
  qFatal("stick %d is hidden", k);
}

inline std::string ControlName(const QWidget* control) {
  if (control == nullptr) return "nothing";
  const QString name = control->objectName();
  return (name.isEmpty() ? QString::fromLatin1(control->metaObject()->className()) : name)
      .toStdString();
}

// Where the window differs from what the game's state and phase want of it: the scores, the
// check marks, the menus, the board, "Continue" (shown until play, covered by the help panel),
// the panel and its "OK", the turn indicator, and the keyboard, which is with "Continue" in
// set-up, with "OK" while help shows and with nothing in play, or with the menu bar, which keeps
// it after Escape closed one of its menus. The first difference, or an empty string.
inline std::string WindowFault(const Form1& form) {
  const Game& g = GameOf(form);
  const Phase phase = g.phase();
  for (Player p : {Player::Blue, Player::Yellow}) {
    const auto* label = Find<PlainLabel>(form, names::kScoreLabels.at(static_cast<std::size_t>(p)));
    if (label->text() != QString::number(g.Score(p))) return "a score label differs from the score";
  }
  for (std::size_t i = 0; i < names::kOpponentItems.size(); ++i) {
    if (Item(form, names::kOpponentItems.at(i))->isChecked() !=
        (i == static_cast<std::size_t>(g.opponent()))) {
      return "the opponent's check mark is not the game's opponent";
    }
  }
  for (std::size_t i = 0; i < names::kFirstPlayerItems.size(); ++i) {
    if (Item(form, names::kFirstPlayerItems.at(i))->isChecked() !=
        (i == static_cast<std::size_t>(g.firstPlayer()))) {
      return "the first player's check mark is not the game's choice";
    }
  }
  if (!Find<QMenu>(form, names::kGameMenu)->menuAction()->isEnabled() ||
      !Item(form, names::kGameItems.at(0))->isEnabled() ||
      !Item(form, names::kGameItems.at(1))->isEnabled()) {
    return "the Game menu is not enabled";
  }

  const QWidget* board = Find<QWidget>(form, names::kBoard);
  const QWidget* continueButton = Find<QWidget>(form, names::kContinueButton);
  const QWidget* panel = Find<QWidget>(form, names::kHelpPanel);
  const QWidget* ok = Find<QWidget>(form, names::kHelpOkButton);
  auto* indicator = Find<ImageBox>(form, names::kTurnIndicator);
  struct Flag {
    bool shows;
    bool wanted;
    const char* whenMissing;
    const char* whenUnwanted;
  };
  for (const Flag& f : {
           Flag{Item(form, names::kHelpItem)->isEnabled(), g.CanShowHelp(),
                "Help disabled before \"Continue\"", "Help enabled in play"},
           Flag{Find<QMenu>(form, names::kOptionsMenu)->menuAction()->isEnabled(),
                g.CanChooseOptions(), "Options disabled before \"Continue\"",
                "Options enabled in play"},
           Flag{!board->isHidden(), phase != Phase::HelpShown, "the board is hidden without help",
                "the board shows beside the help panel"},
           Flag{board->isEnabled(), g.TakesPresses(), "the board does not take presses in play",
                "the board takes presses before \"Continue\""},
           Flag{!continueButton->isHidden(), phase != Phase::Play,
                "\"Continue\" hidden before play", "\"Continue\" shows in play"},
           // Under the help panel "Continue" still shows, covered, and cannot be pressed.
           Flag{!continueButton->isHidden() && continueButton->isEnabled(), g.CanStartPlay(),
                "\"Continue\" cannot be pressed in set-up",
                "\"Continue\" can be pressed outside set-up"},
           Flag{!panel->isHidden(), phase == Phase::HelpShown, "the help panel is hidden with help",
                "the help panel shows without help"},
           Flag{ok->isVisibleTo(&form) && ok->isEnabled(), g.CanCloseHelp(),
                "\"OK\" cannot be pressed with help", "\"OK\" can be pressed without help"},
           Flag{!indicator->isHidden(), phase == Phase::Play,
                "the turn indicator is hidden in play",
                "the turn indicator shows before \"Continue\""},
       }) {
    if (f.shows != f.wanted) return f.wanted ? f.whenMissing : f.whenUnwanted;
  }
  static const std::array<QRgb, 2> kTokenMiddles = {
      PictureImage("blue_token.png").pixel(10, 10) & 0xFFFFFF,
      PictureImage("yellow_token.png").pixel(10, 10) & 0xFFFFFF};
  if (phase == Phase::Play) {
    QImage shownToken(indicator->size(), QImage::Format_RGB32);
    indicator->render(&shownToken);
    if ((shownToken.pixel(10, 10) & 0xFFFFFF) !=
        kTokenMiddles.at(static_cast<std::size_t>(g.PlayerToMove()))) {
      return "the turn indicator shows the player not moving";
    }
  }

  const QWidget* keyboard = form.focusWidget();
  if (keyboard != nullptr && (keyboard->isHidden() || !keyboard->isVisibleTo(&form))) {
    return "the keyboard is with a hidden control";
  }
  if (!panel->isHidden() && keyboard == continueButton) {
    return "\"Continue\" under the help panel can take keys";
  }
  const QWidget* wanted = phase == Phase::SetUp       ? continueButton
                          : phase == Phase::HelpShown ? ok
                                                      : nullptr;
  if (keyboard != wanted && keyboard != form.menuBar()) {
    return "the keyboard is with " + ControlName(keyboard) + " in " + StageName(StageOf(g)) +
           ", not with " + ControlName(wanted);
  }
  return {};
}

}  // namespace quelt::window::testing

// The Qt Test main function, with the game's own application object, so that the suites run the
// window under the same policy for a programming error as the game does.
#define QUELT_TEST_MAIN(TestObject)                                            \
  QTEST_MAIN_WRAPPER(TestObject, quelt::app::QueltApplication app(argc, argv); \
                     app.setAttribute(Qt::AA_Use96Dpi, true);)
