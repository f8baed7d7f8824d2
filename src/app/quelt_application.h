// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's application object: Qt's, plus the game's policy for a programming error (an
// index outside its array, a 16-bit overflow) thrown from an event handler. Qt cannot carry an
// exception through its event loop, so the error is reported in one line on standard error and
// the program ends at once with a failing status, before anything runs on a broken state.
#pragma once

#include <QApplication>

namespace quelt::app {

class QueltApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace quelt::app
