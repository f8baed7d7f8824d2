// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "ui/system_beep.h"

#include <canberra.h>

#include <QApplication>

#include "ui/sound_driver.h"

namespace quelt::ui {

SystemBeep::~SystemBeep() {
  if (context_ != nullptr) ca_context_destroy(context_);
}

void SystemBeep::Sound() {
  if (context_ == nullptr && !contextFailed_) {
    if (ca_context_create(&context_) != CA_SUCCESS) {
      context_ = nullptr;
      contextFailed_ = true;
    } else {
      ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Quelt", nullptr);
      KeepAlsaAwayWithoutASoundCard(context_);
    }
  }
  // The sound plays in the background; the call returns at once.
  if (context_ != nullptr &&
      ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell-window-system",
                      CA_PROP_EVENT_DESCRIPTION, "Refused move", nullptr) == CA_SUCCESS) {
    return;
  }
  ++fallbacks_;
  QApplication::beep();
}

}  // namespace quelt::ui
