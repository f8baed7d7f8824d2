// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/display_check.h"
#include "app/out_of_memory.h"
#include "app/quelt_application.h"
#include "app/system_beep.h"
#include "app/title_bars.h"
#include "window/form1.h"

int main(int argc, char* argv[]) {
  quelt::app::EndOnOutOfMemory();
  // One line and status 1 where no window can open on a desktop.
  quelt::app::DisplayCheck displayCheck(argc, argv);
  quelt::app::QueltApplication app(argc, argv);
  displayCheck.Passed();
  // Ties the window to the installed desktop entry, so desktops show its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quelt.Quelt"));
  quelt::app::SystemBeep beep;
  quelt::window::Form1 form(beep);
  // Where the desktop draws no title bar the window draws its own, with no maximise and no edges
  // to resize by: the toolkit's stand-in would offer both.
  if (!quelt::app::DesktopDrawsTitleBars()) form.DrawTitleBar();
  form.show();
  return app.exec();
}
