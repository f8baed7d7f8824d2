// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "ui/display_check.h"
#include "ui/form1.h"
#include "ui/quelt_application.h"

int main(int argc, char* argv[]) {
  quelt::ui::DisplayCheck displayCheck;  // one line and status 1 where no display opens
  quelt::ui::QueltApplication app(argc, argv);
  displayCheck.Passed();
  // Ties the window to the installed desktop entry, so desktops show its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quelt.Quelt"));
  quelt::ui::Form1 form;
  form.show();
  return app.exec();
}
