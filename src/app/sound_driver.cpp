// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/sound_driver.h"

#include <canberra.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace quelt::app {

namespace {

// True when the machine has a sound card as ALSA finds them: a control device for each card.
bool HasSoundCard() {
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/snd", error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().starts_with("controlC")) return true;
  }
  return false;
}

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// A folder of this user's, as the PulseAudio library insists its runtime folder is.
bool IsOwnFolder(const std::string& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode) && s.st_uid == ::getuid();
}

bool IsSocket(const std::string& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 && S_ISSOCK(s.st_mode);
}

// True when a PulseAudio server may answer without the library making a folder or printing a
// line: one is named, or the socket of the user's server is in the runtime folder where the
// library looks (PULSE_RUNTIME_PATH, else XDG_RUNTIME_DIR/pulse), and that folder is theirs.
// Without XDG_RUNTIME_DIR the library would make a folder in /tmp and a link to it, so no
// server is tried there.
bool PulseServerMayAnswer() {
  if (!Variable("PULSE_SERVER").empty()) return true;
  std::string folder(Variable("PULSE_RUNTIME_PATH"));
  if (folder.empty()) {
    const std::string runtime(Variable("XDG_RUNTIME_DIR"));
    if (runtime.empty() || !IsOwnFolder(runtime)) return false;
    folder = runtime + "/pulse";
  }
  return IsOwnFolder(folder) && IsSocket(folder + "/native");
}

}  // namespace

bool ChooseSoundDriver(ca_context* context) {
  const std::string_view named = Variable("CANBERRA_DRIVER");
  // Another backend named by the user (the null one, OSS, GStreamer) is theirs to choose.
  if (!named.empty() && named != "pulse" && named != "alsa") return true;
  const char* driver = nullptr;
  if (named == "alsa" && HasSoundCard()) {
    driver = "alsa";
  } else if (PulseServerMayAnswer()) {
    driver = "pulse";
  } else if (named.empty() && HasSoundCard()) {
    driver = "alsa";
  }
  return driver != nullptr && ca_context_set_driver(context, driver) == CA_SUCCESS;
}

}  // namespace quelt::app
