// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/title_bars.h"

#include <wayland-client.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "window/form1.h"

namespace quelt::app {

namespace {

// The compositor's offer of server-side decorations, the one the toolkit asks for.
constexpr char kDecorations[] = "zxdg_decoration_manager_v1";

void Global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, kDecorations) == 0) *static_cast<bool*>(data) = true;
}

void GlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener{Global, GlobalRemoved};

// Whether the compositor at the other end of `display` offers them. The question goes on an
// event queue of its own, so that on the toolkit's connection the toolkit's events wait for
// the toolkit; a compositor that does not answer offers nothing.
bool Offered(wl_display* display) {
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* asking = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(asking), queue);
  wl_registry* registry = wl_display_get_registry(asking);
  wl_proxy_wrapper_destroy(asking);
  bool offered = false;
  wl_registry_add_listener(registry, &kListener, &offered);
  const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
  wl_registry_destroy(registry);
  wl_event_queue_destroy(queue);
  return answered && offered;
}

}  // namespace

bool HandedWaylandSocket() { return std::getenv("WAYLAND_SOCKET") != nullptr; }

bool DesktopDrawsTitleBars([[maybe_unused]] bool handedSocket) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#if QT_CONFIG(wayland)
  if (auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>()) {
    return Offered(wayland->display());
  }
#endif
  return true;  // not on Wayland
#else
  // Before Qt 6.5 the toolkit does not share its connection, and the question goes on one of the
  // game's own. That reaches the same compositor unless the toolkit was handed a socket, which
  // serves one client only: then the window draws its own title bar.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return true;
  if (handedSocket) return false;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  const bool offered = Offered(display);
  wl_display_disconnect(display);
  return offered;
#endif
}

void ShowWindow(window::Form1& form, bool handedSocket) {
  if (!DesktopDrawsTitleBars(handedSocket)) form.DrawTitleBar();
  form.show();
}

}  // namespace quelt::app
