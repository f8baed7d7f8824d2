// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// A test program for the beep as a player hears it: it shows the game's window, makes one press
// as a player would, stays long enough for a sound to play out and prints what the window did.
//
//   app_beep_press refused   "Continue", then a press on a black border stick: one beep
//   app_beep_press move      "Continue", then a press on a green stick: no beep
//   app_beep_press setup     a press on a green stick in Set-up, the board disabled: no beep
//   app_beep_press again     "Continue", a refused press, then "pressed" on standard output; once
//                           a line comes on standard input (the sound server restarted
//                           meanwhile), a second refused press: two beeps
//   app_beep_press flood N MS "Continue", N refused presses MS milliseconds apart, then "Exit" from
//                           the "Game" menu, which must close the window: N beeps
//   app_beep_press answers  as "again", and after the second press the "Game" menu is opened:
//                           it must show within a second however the sound server answers (a
//                           server that hangs once took the window for a minute); two beeps
//
// It prints "beeps=N" on standard output ("answered_ms=M" too, for "answers") and exits with
// status 0 when the case holds, 1 when not and 2 on a wrong argument.
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/quelt_application.h"
#include "app/system_beep.h"
#include "ui_test_support.h"

namespace {

using namespace quelt::window::testing;
namespace names = quelt::window::names;

struct Case {
  const char* name;
  bool startPlay;
  int stick;
  int beeps;
  bool again;    // a second press of the stick once a line comes on standard input
  bool flood;    // presses and an interval from the command line, then "Exit"
  bool answers;  // after the second press, the "Game" menu must show within a second
};

// Stick 3 is on the octagon's top border (black from the start), 44 an inner one (green).
constexpr Case kCases[] = {
    {"refused", true, 3, 1, false, false, false}, {"move", true, 44, 0, false, false, false},
    {"setup", false, 44, 0, false, false, false}, {"again", true, 3, 2, true, false, false},
    {"flood", true, 3, 0, false, true, false},    {"answers", true, 3, 2, true, false, true},
};

// Keeps the window's events going until standard input has a line (or ends).
void WaitForALine() {
  for (;;) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) > 0) break;
    QTest::qWait(50);
  }
  char c = 0;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  quelt::app::QueltApplication app(argc, argv);
  const Case* chosen = nullptr;
  for (const Case& c : kCases) {
    if (argc == (c.flood ? 4 : 2) && std::strcmp(argv[1], c.name) == 0) chosen = &c;
  }
  int presses = 1;
  int interval = 0;
  if (chosen != nullptr && chosen->flood) {
    presses = std::atoi(argv[2]);
    interval = std::atoi(argv[3]);
    if (presses < 1 || interval < 0) chosen = nullptr;
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "usage: %s refused|move|setup|again|answers|flood PRESSES MILLISECONDS\n",
                 argv[0]);
    return 2;
  }

  quelt::app::SystemBeep systemBeep;
  ShownForm shown(0, 0.25f, &systemBeep);
  quelt::window::Form1& form = *shown.form;
  ChooseHumanBlueFirst(form);
  if (chosen->startPlay) ClickButton(form, names::kContinueButton);
  PressStick(form, chosen->stick);
  if (chosen->flood) {
    for (int i = 1; i < presses; ++i) {
      QTest::qWait(interval);
      PressStick(form, chosen->stick);
    }
    Item(form, names::kGameItems.at(1))->trigger();
    QTest::qWait(100);
    const bool closed = !form.isVisible();
    std::printf("beeps=%d exit=%s\n", shown.beep.count, closed ? "closed" : "open");
    return closed && shown.beep.count == presses ? 0 : 1;
  }
  if (chosen->again) {
    QTest::qWait(1500);
    std::printf("pressed\n");
    std::fflush(stdout);
    WaitForALine();
    QElapsedTimer answer;
    answer.start();
    PressStick(form, chosen->stick);
    if (chosen->answers) {
      auto* menu = form.findChild<QMenu*>(QLatin1String(names::kGameMenu));
      ClickMenuBar(form, menu->menuAction());
      while (!menu->isVisible() && answer.elapsed() < 5000) QTest::qWait(5);
      const qint64 answered = answer.elapsed();
      std::printf("beeps=%d answered_ms=%lld\n", shown.beep.count,
                  static_cast<long long>(answered));
      return shown.beep.count == chosen->beeps && menu->isVisible() && answered < 1000 ? 0 : 1;
    }
  }
  // The sound plays in the background; it ends with the program.
  QTest::qWait(1500);

  std::printf("beeps=%d\n", shown.beep.count);
  return shown.beep.count == chosen->beeps ? 0 : 1;
}
