// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's window, started exactly as the game's main() starts it, and measured.
#include <QApplication>

#include "first_frame_probe.h"
#include "ui/form1.h"
#include "ui/quelt_application.h"

int main(int argc, char* argv[]) {
  quelt::ui::QueltApplication app(argc, argv);
  // With --stay the window keeps running after its first frame, for the idle measurement.
  quelt::bench::FirstFrameProbe probe;
  if (!quelt::bench::Stay(argc, argv)) app.installEventFilter(&probe);
  quelt::ui::Form1 form;
  form.show();
  return app.exec();
}
