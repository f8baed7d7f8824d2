// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The window in each of its states, as the window system shows it with its menu bar, saved as
// pictures, so that two builds can be held side by side pixel for pixel:
//
//   window_screens save DIR            saves DIR/STATE.png for every state below
//   window_screens compare DIR1 DIR2   prints the differing pixels of each state; status 1 if
//                                      any differ or a picture is missing
//
// The states are reached through the window's controls, as a player reaches them, with the
// computer's random numbers from one seed, so every run shows the same games. Run it on a real
// display (X11 or Wayland) at the scale factor to compare; tools/compare-screens.sh runs it on Xvfb
// at several.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/stick_board.h"
#include "form_with_game.h"
#include "test_doubles.h"
#include "window/beep.h"
#include "window/board_view.h"
#include "window/control_names.h"
#include "window/form1.h"

namespace {

using quelt::StickState;
using quelt::window::Form1;

struct Silent final : quelt::window::Beep {
  void Sound() override {}
};

// The first free stick, or -1 on a full board.
int FirstFree(const Form1& form) {
  for (int k = 0; k < quelt::kSlotCount; ++k) {
    if (quelt::window::testing::GameOf(form).sticks().GetStickState(k) == StickState::Free)
      return k;
  }
  return -1;
}

namespace names = quelt::window::names;

void Trigger(Form1& form, const char* item) {
  form.findChild<QAction*>(QLatin1String(item))->trigger();
}

void Click(Form1& form, const char* button) {
  form.findChild<QPushButton*>(QLatin1String(button))->click();
}

void Opponent(Form1& form, int index) { Trigger(form, names::kOpponentItems.at(index)); }
void First(Form1& form, int index) { Trigger(form, names::kFirstPlayerItems.at(index)); }
void Continue(Form1& form) { Click(form, names::kContinueButton); }

// A press on stick k in its middle, as the mouse gives it.
void Press(Form1& form, int k) {
  using quelt::window::BoardView;
  auto* board = form.findChild<BoardView*>(QLatin1String(names::kBoard));
  const QPoint at = BoardView::BoardToWidget(quelt::window::StickRect(k).center());
  QTest::mousePress(board, Qt::LeftButton, {}, at);
  QTest::mouseRelease(board, Qt::LeftButton, {}, at);
}

// Draws `moves` sticks, each the first free one, or all that are left with a negative count.
void Play(Form1& form, int moves) {
  for (int i = 0; moves < 0 || i < moves; ++i) {
    const int k = FirstFree(form);
    if (k < 0) return;
    Press(form, k);
  }
}

void HumanBlueFirst(Form1& form) {
  Opponent(form, 0);
  First(form, 0);
}

using Steps = std::function<void(Form1&)>;

const std::vector<std::pair<std::string, Steps>>& States() {
  static const std::vector<std::pair<std::string, Steps>> states = {
      {"set_up", [](Form1&) {}},
      {"help", [](Form1& f) { Trigger(f, names::kHelpItem); }},
      {"help_closed",
       [](Form1& f) { Trigger(f, names::kHelpItem), Click(f, names::kHelpOkButton); }},
      {"play_blue_first", [](Form1& f) { HumanBlueFirst(f), Continue(f); }},
      {"play_yellow_first", [](Form1& f) { Opponent(f, 0), First(f, 1), Continue(f), Play(f, 1); }},
      {"play_a_few_moves", [](Form1& f) { HumanBlueFirst(f), Continue(f), Play(f, 7); }},
      {"play_mid_game", [](Form1& f) { HumanBlueFirst(f), Continue(f), Play(f, 90); }},
      {"play_late", [](Form1& f) { HumanBlueFirst(f), Continue(f), Play(f, 128); }},
      {"play_full_board", [](Form1& f) { HumanBlueFirst(f), Continue(f), Play(f, -1); }},
      {"computer_first_move", [](Form1& f) { Opponent(f, 1), First(f, 1), Continue(f); }},
      {"computer_mid_game",
       [](Form1& f) { Opponent(f, 1), First(f, 0), Continue(f), Play(f, 12); }},
      {"computer_full_board",
       [](Form1& f) { Opponent(f, 1), First(f, 2), Continue(f), Play(f, -1); }},
      {"new_game_after_play",
       [](Form1& f) {
         HumanBlueFirst(f), Continue(f), Play(f, 30), Trigger(f, names::kGameItems.at(0));
       }},
  };
  return states;
}

QImage Shown(Form1& form) {
  // Paints and flushes what the last step changed before the window system is asked.
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QTest::qWait(20);
  }
  return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

int Save(const QString& dir) {
  QDir().mkpath(dir);
  for (const auto& [name, steps] : States()) {
    Silent beep;
    quelt::testing::SeededRandom random(2004);
    quelt::window::testing::FormWithGame window(beep, random);
    Form1& form = *window.form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
      std::fprintf(stderr, "window_screens: the window was never exposed\n");
      return 1;
    }
    steps(form);
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(name) + ".png";
    if (!Shown(form).save(path)) {
      std::fprintf(stderr, "window_screens: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}

int Compare(const QString& first, const QString& second) {
  int status = 0;
  for (const auto& [name, steps] : States()) {
    const QString file = QString::fromStdString(name) + ".png";
    const QImage a(first + QLatin1Char('/') + file);
    const QImage b(second + QLatin1Char('/') + file);
    if (a.isNull() || b.isNull()) {
      std::printf("%-22s missing\n", name.c_str());
      status = 1;
      continue;
    }
    if (a.size() != b.size()) {
      std::printf("%-22s sizes differ: %dx%d and %dx%d\n", name.c_str(), a.width(), a.height(),
                  b.width(), b.height());
      status = 1;
      continue;
    }
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    }
    std::printf("%-22s %dx%d, %ld differing pixels\n", name.c_str(), a.width(), a.height(),
                differing);
    if (differing != 0) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() == 3 && args.at(1) == QLatin1String("save")) return Save(args.at(2));
  if (args.size() == 4 && args.at(1) == QLatin1String("compare")) {
    return Compare(args.at(2), args.at(3));
  }
  std::fprintf(stderr, "usage: window_screens save DIR | compare DIR1 DIR2\n");
  return 2;
}
