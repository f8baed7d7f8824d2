// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's window, started exactly as the game's main() starts it, and measured.
#include <QApplication>

#include "app/quelt_application.h"
#include "app/system_beep.h"
#include "first_frame_probe.h"
#include "game/game.h"
#include "game/random_source.h"
#include "window/form1.h"

int main(int argc, char* argv[]) {
  quelt::app::QueltApplication app(argc, argv);
  // With --stay the window keeps running after its first frame, for the idle measurement.
  quelt::bench::FirstFrameProbe probe;
  if (!quelt::bench::Stay(argc, argv)) app.installEventFilter(&probe);
  quelt::app::SystemBeep beep;
  quelt::TimeSeededRandom random;
  quelt::Game game(random);
  quelt::window::Form1 form(game, beep);
  form.show();
  return app.exec();
}
