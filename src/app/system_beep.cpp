// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/system_beep.h"

#include <canberra.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "app/out_of_memory.h"
#include "app/sound_driver.h"

namespace quelt::app {

namespace {

// True when the process could open a few more file descriptors. The PulseAudio library needs
// several for one connection (a wake-up pipe, the socket, shared memory), and where it finds none
// it prints a line and its open fails; so with fewer spare the sound system is left alone.
bool HasSpareDescriptors() {
  std::array<int, 16> spare{};
  spare.fill(-1);
  bool enough = true;
  for (int& fd : spare) {
    fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      enough = errno != EMFILE && errno != ENFILE;
      break;
    }
  }
  for (int fd : spare) {
    if (fd >= 0) ::close(fd);
  }
  return enough;
}

// True when the address space has room for the memory pools of a connection: the PulseAudio
// library maps one of 64 MiB for itself and the server's into it, and where they do not fit (an
// address-space limit, ulimit -v) it prints a line for each that fails. Only address space is
// taken, for a moment, no memory.
bool HasRoomForPools() {
  constexpr std::size_t kRoom = std::size_t{512} << 20;
  void* room =
      ::mmap(nullptr, kRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  ::munmap(room, kRoom);
  return true;
}

}  // namespace

int SystemBeep::Checked(int result) {
  if (result != CA_ERROR_OOM) return result;
  // The sound library says CA_ERROR_OOM for more than memory: the PulseAudio library's main loop
  // or context that it could not make for want of a file descriptor as well. Memory that has run
  // out fails the game's own small allocation too.
  void* probe = std::malloc(64 * 1024);
  if (probe == nullptr) OutOfMemory("the sound library could not allocate");
  std::free(probe);
  return result;
}

SystemBeep::~SystemBeep() { Close(); }

void SystemBeep::Close() {
  if (context_ != nullptr) ca_context_destroy(context_);
  context_ = nullptr;
}

bool SystemBeep::Open() {
  const Clock::time_point now = Clock::now();
  if (now < nextOpen_) return false;
  nextOpen_ = now + kRetryPause;
  if (!HasSpareDescriptors() || !HasRoomForPools()) return false;
  ca_context* context = nullptr;
  if (Checked(ca_context_create(&context)) != CA_SUCCESS) return false;
  if (!ChooseSoundDriver(context) ||
      Checked(ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Quelt", nullptr)) !=
          CA_SUCCESS ||
      Checked(ca_context_open(context)) != CA_SUCCESS) {
    ca_context_destroy(context);
    return false;
  }
  context_ = context;
  nextOpen_ = {};
  return true;
}

bool SystemBeep::Play() {
  if (context_ == nullptr && !Open()) return false;
  // The sound plays in the background; the call returns at once.
  return Checked(ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell-window-system",
                                 CA_PROP_EVENT_DESCRIPTION, "Refused move", nullptr)) == CA_SUCCESS;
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
