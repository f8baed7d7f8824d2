// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's policy for a programming error thrown from an event handler: one line on standard
// error, and the program ends at once with a failing status.
#include "app/quelt_application.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QPushButton>
#include <cstdlib>

#include "game/game.h"
#include "test_doubles.h"
#include "window/control_names.h"
#include "window/form1.h"

namespace quelt::window {
namespace {

struct SilentBeep final : Beep {
  void Sound() override {}
};

// Starts the game with a random source that has no numbers to give, opens play with "Random"
// first (the default), so that "Continue" asks for a number and its handler throws.
[[noreturn]] void RunGameWhoseContinueThrows() {
  int argc = 1;
  char name[] = "quelt";
  char* argv[] = {name, nullptr};
  app::QueltApplication app(argc, argv);
  quelt::testing::ScriptedRandom empty;
  SilentBeep beep;
  Game game(empty);
  Form1 form(game, beep);
  form.show();
  auto* button = form.findChild<QPushButton*>(QLatin1String(names::kContinueButton));
  QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
  app.exec();
  std::exit(0);  // not reached when the policy holds
}

TEST(QueltApplicationDeathTest, AProgrammingErrorInAnEventHandlerPrintsOneLineAndFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunGameWhoseContinueThrows(), ::testing::ExitedWithCode(EXIT_FAILURE),
              "quelt: internal error: the random script ran out\n$");
}

}  // namespace
}  // namespace quelt::window
