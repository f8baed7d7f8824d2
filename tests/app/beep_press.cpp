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
//
// It prints "beeps=N fallbacks=M" on standard output (M: beeps that rang the window system's
// bell because no event sound could be played) and exits with status 0 when N is what the case
// expects, 1 when not and 2 on a wrong argument.
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/out_of_memory.h"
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
  bool again;  // a second press of the stick once a line comes on standard input
  bool flood;  // presses and an interval from the command line, then "Exit"
};

// Stick 3 is on the octagon's top border (black from the start), 44 an inner one (green).
constexpr Case kCases[] = {
    {"refused", true, 3, 1, false, false}, {"move", true, 44, 0, false, false},
    {"setup", false, 44, 0, false, false}, {"again", true, 3, 2, true, false},
    {"flood", true, 3, 0, false, true},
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
  // As the game does: a failed allocation ends the program with the out-of-memory line.
  quelt::app::EndOnOutOfMemory();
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
    std::fprintf(stderr, "usage: %s refused|move|setup|again|flood PRESSES MILLISECONDS\n",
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
    std::printf("beeps=%d fallbacks=%d exit=%s\n", shown.beep.count, systemBeep.fallbacks(),
                closed ? "closed" : "open");
    return closed && shown.beep.count == presses ? 0 : 1;
  }
  if (chosen->again) {
    QTest::qWait(1500);
    std::printf("pressed\n");
    std::fflush(stdout);
    WaitForALine();
    PressStick(form, chosen->stick);
  }
  // The sound plays in the background; it ends with the program.
  QTest::qWait(1500);

  std::printf("beeps=%d fallbacks=%d\n", shown.beep.count, systemBeep.fallbacks());
  return shown.beep.count == chosen->beeps ? 0 : 1;
}
