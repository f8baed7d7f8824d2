// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/system_beep.h"

#include <alsa/asoundlib.h>
#include <canberra.h>

#include <QApplication>
#include <QMetaObject>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace quelt::app {

namespace {

using Clock = std::chrono::steady_clock;

// How long the end of the game waits for a sound thread that is still in the sound library.
constexpr std::chrono::milliseconds kLongestWaitAtEnd{500};

void RingBell() { QApplication::beep(); }

// The ALSA library, under the sound library's ALSA back end, prints its errors (no sound card,
// no default device) on standard error unless told where else they go: nowhere, for the beep.
void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}

// The sound library's context, on the sound thread alone.
class EventSound {
 public:
  EventSound() = default;
  ~EventSound() { Close(); }
  EventSound(const EventSound&) = delete;
  EventSound& operator=(const EventSound&) = delete;

  // Plays the bell's event sound; false when it cannot. A server that went since the context
  // was opened (stopped or restarted) may have another in its place: a context opened anew
  // reaches that, once.
  bool Play() {
    const bool wasOpen = context_ != nullptr;
    if (PlayOnce()) return true;
    if (!wasOpen) return false;
    Close();
    return PlayOnce();
  }

 private:
  bool PlayOnce() {
    if (context_ == nullptr && !Open()) return false;
    return ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell-window-system",
                           CA_PROP_EVENT_DESCRIPTION, "Refused move", nullptr) == CA_SUCCESS;
  }

  bool Open() {
    if (ca_context_create(&context_) != CA_SUCCESS) return false;
    if (ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Quelt", nullptr) ==
            CA_SUCCESS &&
        ca_context_open(context_) == CA_SUCCESS) {
      return true;
    }
    Close();
    return false;
  }

  void Close() {
    if (context_ != nullptr) ca_context_destroy(context_);
    context_ = nullptr;
  }

  ca_context* context_ = nullptr;
};

}  // namespace

struct SystemBeep::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  bool requested = false;  // a beep waits for the thread
  bool busy = false;       // the thread is in the sound library
  bool stopping = false;   // the game ends
  bool stopped = false;    // the thread is done
  Clock::time_point quietUntil{};
};

SystemBeep::SystemBeep() : shared_(std::make_shared<Shared>()) {}

SystemBeep::~SystemBeep() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->changed.notify_all();
  // A sound server that hangs keeps the thread in the library: the game ends all the same, and
  // the thread keeps what it shares until the process is gone.
  const bool stopped =
      shared_->changed.wait_for(lock, kLongestWaitAtEnd, [this] { return shared_->stopped; });
  lock.unlock();
  if (stopped) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void SystemBeep::Sound() {
  {
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->busy && !shared_->requested && Clock::now() >= shared_->quietUntil) {
      try {
        if (!thread_.joinable()) {
          snd_lib_error_set_handler(IgnoreAlsaError);
          thread_ = std::thread(RunSoundThread, shared_);
        }
        shared_->requested = true;
        shared_->changed.notify_all();
        return;
      } catch (const std::system_error&) {
        // No thread to spare: the bell.
      }
    }
  }
  RingBell();
}

void SystemBeep::RunSoundThread(const std::shared_ptr<Shared>& shared) {
  {
    EventSound sound;
    std::unique_lock lock(shared->mutex);
    for (;;) {
      shared->changed.wait(lock, [&shared] { return shared->requested || shared->stopping; });
      if (shared->stopping) break;
      shared->requested = false;
      shared->busy = true;
      lock.unlock();
      const bool played = sound.Play();
      lock.lock();
      shared->busy = false;
      if (!played) {
        shared->quietUntil = Clock::now() + kRetryPause;
        // The bell rings on the window's thread, while the application is sure to be there:
        // the game's end waits for this lock before it goes on.
        if (!shared->stopping) {
          QMetaObject::invokeMethod(QCoreApplication::instance(), RingBell, Qt::QueuedConnection);
        }
      }
    }
  }  // the lock, then the context, go
  const std::lock_guard lock(shared->mutex);
  shared->stopped = true;
  shared->changed.notify_all();
}

}  // namespace quelt::app
