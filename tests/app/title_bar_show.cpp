// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// A test program for the title bar the game's window gets where it shows: it shows the window
// as the game does and prints the Qt it runs on, the platform, whether the window drew its own
// title bar and the frame the toolkit drew around it, as
//
//   qt=6.4.2 platform=wayland-egl own-bar=1 frame=0,0,0,0
//
// then closes the window. With an argument it saves the window's picture there as a PNG.
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "app/quelt_application.h"
#include "app/title_bars.h"
#include "ui_test_support.h"
#include "window/title_bar.h"

int main(int argc, char** argv) {
  using namespace quelt::window::testing;
  const bool handedSocket = quelt::app::HandedWaylandSocket();
  int qtArgc = 1;
  quelt::app::QueltApplication application(qtArgc, argv);
  RecordingBeep beep;
  quelt::testing::ScriptedRandom random;
  FormWithGame window(beep, random);
  quelt::app::ShowWindow(*window.form, handedSocket);
  if (!QTest::qWaitForWindowExposed(window.form.get())) {
    std::fprintf(stderr, "the window was never exposed\n");
    return 1;
  }
  QTest::qWait(200);  // its first frames
  const auto* bar = window.form->findChild<quelt::window::TitleBar*>();
  const QMargins frame = window.form->windowHandle()->frameMargins();
  std::printf("qt=%s platform=%s own-bar=%d frame=%d,%d,%d,%d\n", qVersion(),
              qPrintable(QGuiApplication::platformName()), bar != nullptr && bar->isVisible(),
              frame.left(), frame.top(), frame.right(), frame.bottom());
  if (argc > 1 && !window.form->grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot save %s\n", argv[1]);
    return 1;
  }
  window.form->close();
  return 0;
}
