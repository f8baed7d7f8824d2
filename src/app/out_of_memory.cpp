// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/out_of_memory.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace quelt::app {

namespace {

// Ends the process when memory runs out: the new-handler and the terminate handler both lead to
// OutOfMemory, which writes unbuffered to the descriptor held here.
std::atomic<int> lineOutput = STDERR_FILENO;

// A short write resumes at the first unsent byte; an error drops the rest of the text.
void Write(const char* text) {
  for (std::size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(lineOutput, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

[[noreturn]] void NoMemoryForNew() { OutOfMemory(); }

std::terminate_handler defaultTerminate = nullptr;

[[noreturn]] void Terminate() {
  // Rethrowing reveals the exception's type: bad_alloc ends in OutOfMemory, anything else falls
  // through to the earlier handler.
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
  // operator new retries whenever its handler returns, so this one must not.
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

int LineOutput() { return lineOutput; }

void SetLineOutput(int fd) { lineOutput = fd; }

}  // namespace quelt::app
