// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/sound_driver.h"

#include <canberra.h>

#include <cstdlib>
#include <filesystem>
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

}  // namespace

void KeepAlsaAwayWithoutASoundCard(ca_context* context) {
  const char* named = std::getenv("CANBERRA_DRIVER");
  const bool alsaPossible = named == nullptr || *named == '\0' || std::string_view(named) == "alsa";
  if (alsaPossible && !HasSoundCard()) ca_context_set_driver(context, "pulse");
}

}  // namespace quelt::app
