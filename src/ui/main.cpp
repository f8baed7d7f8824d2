// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "ui/display_check.h"
#include "ui/form1.h"
#include "ui/out_of_memory.h"
#include "ui/quelt_application.h"

int main(int argc, char* argv[]) {
  quelt::ui::EndOnOutOfMemory();
  // One line and status 1 where no window can open on a desktop.
  quelt::ui::DisplayCheck displayCheck(argc, argv);
  quelt::ui::QueltApplication app(argc, argv);
  displayCheck.Passed();
  // Ties the window to the installed desktop entry, so desktops show its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quelt.Quelt"));
  quelt::ui::Form1 form;
  form.show();
  return app.exec();
}
