// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's policy for a programming error thrown from an event handler: one line on standard
// error, and the program ends at once with a failing status. And a paint that gets no paint
// engine: it draws nothing, and the game says so once.
#include "app/quelt_application.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QPaintEvent>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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
  Form1 form(beep, empty);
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

std::vector<std::string> paintComplaints;

void KeepPaintComplaints(QtMsgType /*type*/, const QMessageLogContext& context,
                         const QString& text) {
  if (context.category != nullptr && std::string_view(context.category) == "quelt.window.paint") {
    paintComplaints.push_back(text.toStdString());
  }
}

TEST(QueltApplicationTest, APaintWithoutAPaintEngineDrawsNothingAndSaysSoOnce) {
  int argc = 1;
  char name[] = "quelt";
  char* argv[] = {name, nullptr};
  app::QueltApplication app(argc, argv);
  SilentBeep beep;
  Form1 form(beep);
  form.show();
  auto* board = form.findChild<QWidget*>(QLatin1String(names::kBoard));
  ASSERT_NE(board, nullptr);
  const QtMessageHandler previous = qInstallMessageHandler(KeepPaintComplaints);
  // Outside Qt's own repaint, a control's painter gets no paint engine, as on a display Qt
  // cannot paint on.
  for (int i = 0; i < 3; ++i) {
    QPaintEvent event(board->rect());
    QCoreApplication::sendEvent(board, &event);
  }
  qInstallMessageHandler(previous);
  EXPECT_EQ(paintComplaints.size(), 1U);
}

}  // namespace
}  // namespace quelt::window
