// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The floor: an empty Qt main window of the same build, started and measured like the game.
#include <QApplication>
#include <QMainWindow>

#include "first_frame_probe.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // With --stay the window keeps running after its first frame, for the idle measurement.
  quelt::bench::FirstFrameProbe probe;
  if (!quelt::bench::Stay(argc, argv)) app.installEventFilter(&probe);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("floor"));
  window.show();
  return app.exec();
}
