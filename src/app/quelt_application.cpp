// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/quelt_application.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace quelt::app {

bool QueltApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quelt: internal error: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "quelt: internal error: an unknown exception\n");
  }
  std::fflush(stderr);
  // No destructor runs: the game's state may be what broke.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace quelt::app
