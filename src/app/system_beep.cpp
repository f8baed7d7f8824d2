// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/system_beep.h"

#include <canberra.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>

#include "app/out_of_memory.h"
#include "app/sound_driver.h"

namespace quelt::app {

namespace {

[[noreturn]] void SoundOutOfMemory() { OutOfMemory("the sound library could not allocate"); }

// Opens the context with standard error set aside: where memory is short, the PulseAudio library
// prints a line for each memory pool it cannot map before the open fails, and the game's own
// line is to be the only one. Whatever the open printed is passed on unless it ran out of memory.
int OpenQuietly(ca_context* context) {
  const int aside = memfd_create("quelt-sound-open", MFD_CLOEXEC);
  const int saved = aside >= 0 ? dup(STDERR_FILENO) : -1;
  std::fflush(stderr);
  const bool setAside = saved >= 0 && dup2(aside, STDERR_FILENO) >= 0;
  const int result = ca_context_open(context);
  if (setAside) {
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    if (result != CA_ERROR_OOM) {
      char buffer[4096];
      ssize_t n = 0;
      for (off_t at = 0; (n = pread(aside, buffer, sizeof buffer, at)) > 0; at += n) {
        if (write(STDERR_FILENO, buffer, static_cast<size_t>(n)) != n) break;
      }
    }
  }
  if (saved >= 0) close(saved);
  if (aside >= 0) close(aside);
  return result;
}

}  // namespace

SystemBeep::~SystemBeep() { Close(); }

void SystemBeep::Close() {
  if (context_ != nullptr) ca_context_destroy(context_);
  context_ = nullptr;
}

bool SystemBeep::Open() {
  ca_context* context = nullptr;
  const int created = ca_context_create(&context);
  if (created == CA_ERROR_OOM) SoundOutOfMemory();
  if (created != CA_SUCCESS) return false;
  ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Quelt", nullptr);
  KeepAlsaAwayWithoutASoundCard(context);
  const int opened = OpenQuietly(context);
  if (opened == CA_ERROR_OOM) SoundOutOfMemory();
  if (opened != CA_SUCCESS) {
    ca_context_destroy(context);
    return false;
  }
  context_ = context;
  return true;
}

bool SystemBeep::Play() {
  if (context_ == nullptr && !Open()) return false;
  // The sound plays in the background; the call returns at once.
  const int played = ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell-window-system",
                                     CA_PROP_EVENT_DESCRIPTION, "Refused move", nullptr);
  if (played == CA_ERROR_OOM) SoundOutOfMemory();
  return played == CA_SUCCESS;
}

void SystemBeep::Sound() {
  if (Play()) return;
  // The sound server may have gone since the context was opened, and another may run now (a
  // restarted one): a context opened anew reaches it.
  if (context_ != nullptr) {
    Close();
    if (Play()) return;
  }
  ++fallbacks_;
  QApplication::beep();
}

}  // namespace quelt::app
