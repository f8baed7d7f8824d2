// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Helpers for driving the real window as a player would: finding controls by name, clicking at
// window pixels, grabbing what the window shows and reading it back in board coordinates.
#pragma once

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "board/stick_board.h"
#include "board_fixtures.h"
#include "test_doubles.h"
#include "ui/board_view.h"
#include "ui/control_names.h"
#include "ui/controls.h"
#include "ui/form1.h"
#include "ui/pictures.h"
#include "ui/quelt_application.h"

namespace quelt::ui::testing {

// A shown window whose random numbers follow a script: `draws` copies of `r`.
struct ShownForm {
  explicit ShownForm(int draws = 0, float r = 0.25f) {
    for (int i = 0; i < draws; ++i) random.script.push_back(r);
    form = std::make_unique<Form1>(random);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qFatal("the window was never exposed");
  }
  quelt::testing::ScriptedRandom random;
  std::unique_ptr<Form1> form;
};

template <typename T>
T* Find(const Form1& form, const char* name) {
  T* found = form.findChild<T*>(QLatin1String(name));
  if (found == nullptr) qFatal("no control named %s", name);
  return found;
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
  return ui::Picture(QLatin1String(name))
      .ForRatio(1.0)
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

inline QRgb Rgb(const QColor& colour) { return colour.rgb() & 0xFFFFFF; }

inline std::vector<int> SticksIn(const Form1& form, StickState state) {
  return quelt::testing::SticksIn(form.game().sticks(), state);
}

inline bool AgainstComputer(const Form1& form) {
  return form.game().opponent() == Opponent::Computer;
}

// True when the grab shows `picture` at board pixel topLeft over the paper: each opaque pixel
// as it is, the paper at each transparent one.
inline bool ShowsPictureOverPaper(const QImage& client, const QImage& picture, QPoint topLeft) {
  static const QImage paper = PictureImage("paper.jpg");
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

}  // namespace quelt::ui::testing

// The Qt Test main function, with the game's own application object, so that the suites run the
// window under the same policy for a programming error as the game does.
#define QUELT_TEST_MAIN(TestObject)                                           \
  QTEST_MAIN_WRAPPER(TestObject, quelt::ui::QueltApplication app(argc, argv); \
                     app.setAttribute(Qt::AA_Use96Dpi, true);)
