// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/out_of_memory.h"

#include <unistd.h>

#include <QLatin1String>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace quelt::app {

namespace {

void Write(const char* text) {
  for (std::size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

[[noreturn]] void NoMemoryForNew() { OutOfMemory(); }

std::terminate_handler defaultTerminate = nullptr;

[[noreturn]] void Terminate() {
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      OutOfMemory();
    } catch (...) {
    }
  }
  defaultTerminate();
  std::abort();
}

}  // namespace

void EndOnOutOfMemory() {
  std::set_new_handler(NoMemoryForNew);
  defaultTerminate = std::set_terminate(Terminate);
}

void OutOfMemory(const char* detail) {
  Write("quelt: out of memory");
  if (detail != nullptr) {
    Write(": ");
    Write(detail);
  }
  Write("\n");
  ::_exit(EXIT_FAILURE);
}

bool QtSaysOutOfMemory(const QString& message) {
  // "QImage: out of memory, returning null image" and libxcb's "Out of memory" (its connection
  // error 3) as Qt's X11 platform reports the broken connection.
  return message.startsWith(QLatin1String("QImage: out of memory")) ||
         (message.startsWith(QLatin1String("The X11 connection broke")) &&
          (message.contains(QLatin1String("Out of memory")) ||
           message.contains(QLatin1String("(error 3)")) ||
           message.contains(QLatin1String("(code 3)"))));
}

}  // namespace quelt::app
