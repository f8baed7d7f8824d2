// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The floor for the game's window: an empty main window with a menu bar of three titles and a
// 347 x 347 client area, fixed in size like the game's, and nothing else. Its first frame and
// memory are what no Qt window of the game's shape can beat.
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>

#include "first_frame_probe.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // With --stay the window keeps running after its first frame, for the idle measurement.
  quelt::bench::FirstFrameProbe probe;
  if (!quelt::bench::Stay(argc, argv)) app.installEventFilter(&probe);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("floor"));
  window.menuBar()->addMenu(QStringLiteral("Game"));
  window.menuBar()->addMenu(QStringLiteral("Options"));
  window.menuBar()->addAction(QStringLiteral("Help"));
  auto* client = new QWidget;
  client->setFixedSize(347, 347);
  window.setCentralWidget(client);
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
  window.show();
  return app.exec();
}
