// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include <QLoggingCategory>

#include "app/quelt_application.h"
#include "app/start_check.h"
#include "app/system_beep.h"
#include "app/title_bars.h"
#include "game/game.h"
#include "game/random_source.h"
#include "window/form1.h"

// The game reads no command line: Qt is given the program's name alone, so that no argument can
// choose a platform, a display or a style.
int main() {
  using namespace quelt;
  if (const auto refusal = app::RefusedSettings()) return app::Refuse(*refusal);
  const bool handedSocket = app::HandedWaylandSocket();
  // The game has no text to type. Qt's Wayland text input (Qt 6.8) warns whenever a menu that
  // has closed loses the keyboard, as GNOME tells it for a surface already gone: a line that
  // says nothing to a player. QT_LOGGING_RULES can still turn it on.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.wayland.textinput.warning=false"));
  int argc = 1;
  char name[] = "quelt";
  char* argv[] = {name, nullptr};
  app::OpeningPlatform opening;
  app::QueltApplication application(argc, argv);
  opening.Opened();
  if (const auto refusal = app::RefusedScreens()) return app::Refuse(*refusal);
  // Ties the window to the installed desktop entry, so desktops show its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quelt.Quelt"));

  app::SystemBeep beep;
  TimeSeededRandom random;
  Game game(random);
  window::Form1 form(game, beep);
  app::ShowWindow(form, handedSocket);
  return application.exec();
}
