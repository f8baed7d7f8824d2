// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/title_bars.h"

#include <wayland-client.h>

#include <QGuiApplication>
#include <cstring>

namespace quelt::app {

namespace {

// The compositor's offer of server-side decorations, the one the toolkit asks for.
constexpr char kDecorations[] = "zxdg_decoration_manager_v1";

void Global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, kDecorations) == 0) *static_cast<bool*>(data) = true;
}

void GlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener{Global, GlobalRemoved};

}  // namespace

bool DesktopDrawsTitleBars() {
  if (QGuiApplication::platformName() != QLatin1String("wayland")) return true;
  // The compositor's globals, on a connection of our own to the compositor the toolkit talks to.
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return true;  // nothing to ask: the toolkit's own title bar stays
  bool offered = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &offered);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offered || !answered;
}

}  // namespace quelt::app
