// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// A second floor: a Qt main window with one menu and one line of text, for telling apart what
// any window with text and a menu bar costs from what the game itself adds.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include "first_frame_probe.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // With --stay the window keeps running after its first frame, for the idle measurement.
  quelt::bench::FirstFrameProbe probe;
  if (!quelt::bench::Stay(argc, argv)) app.installEventFilter(&probe);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("text floor"));
  window.menuBar()->addMenu(QStringLiteral("Game"));
  window.setCentralWidget(new QLabel(QStringLiteral("Blue")));
  window.show();
  return app.exec();
}
