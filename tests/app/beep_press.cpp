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
//
// It prints "beeps=N fallbacks=M" on standard output (M: beeps that rang the window system's
// bell because no event sound could be played) and exits with status 0 when N is what the case
// expects, 1 when not and 2 on a wrong argument.
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>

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
};

// Stick 3 is on the octagon's top border (black from the start), 44 an inner one (green).
constexpr Case kCases[] = {
    {"refused", true, 3, 1, false},
    {"move", true, 44, 0, false},
    {"setup", false, 44, 0, false},
    {"again", true, 3, 2, true},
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
  QApplication app(argc, argv);
  const Case* chosen = nullptr;
  for (const Case& c : kCases) {
    if (argc == 2 && std::strcmp(argv[1], c.name) == 0) chosen = &c;
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "usage: %s refused|move|setup|again\n", argv[0]);
    return 2;
  }

  quelt::app::SystemBeep systemBeep;
  ShownForm shown(0, 0.25f, &systemBeep);
  quelt::window::Form1& form = *shown.form;
  ChooseHumanBlueFirst(form);
  if (chosen->startPlay) ClickButton(form, names::kContinueButton);
  PressStick(form, chosen->stick);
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
