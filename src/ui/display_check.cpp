// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "ui/display_check.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace quelt::ui {

namespace {

// One message of Qt's, kept with its context until a display is open.
struct HeldMessage {
  QtMsgType type;
  std::string category;
  std::string file;
  std::string function;
  int line;
  QString text;
};

struct Held {
  std::mutex mutex;
  QtMessageHandler previous = nullptr;
  std::vector<HeldMessage> messages;
};

Held& held() {
  static Held h;
  return h;
}

std::string Setting(const char* name, const char* value) { return std::string(name) + "=" + value; }

// True when a platform list such as "wayland;xcb" or "xcb:option" names a platform that opens
// a desktop's display.
bool NamesADesktopPlatform(const QString& platforms) {
  for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland"))) return true;
  }
  return false;
}

// What is missing and how to run the game, from the variables that pick and find the display.
std::string NoDisplayLine() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !NamesADesktopPlatform(QString::fromLocal8Bit(platform))) {
    return "quelt: cannot open the display platform \"" + platform.toStdString() +
           "\" named by QT_QPA_PLATFORM; unset QT_QPA_PLATFORM, or set it to xcb or wayland";
  }
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasDisplay = display != nullptr && *display != '\0';
  const bool hasWayland = wayland != nullptr && *wayland != '\0';
  if (!hasDisplay && !hasWayland) {
    return "quelt: cannot connect to a display: neither DISPLAY nor WAYLAND_DISPLAY is set; "
           "start it from a desktop session or set DISPLAY or WAYLAND_DISPLAY";
  }
  std::string tried;
  if (hasDisplay) tried = Setting("DISPLAY", display);
  if (hasWayland) tried += (tried.empty() ? "" : ", ") + Setting("WAYLAND_DISPLAY", wayland);
  return "quelt: cannot connect to the display (" + tried +
         "); start it from a desktop session or set DISPLAY or WAYLAND_DISPLAY to a running "
         "display";
}

void PassOn(QtMessageHandler to, const HeldMessage& m) {
  const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                   m.function.empty() ? nullptr : m.function.c_str(),
                                   m.category.empty() ? nullptr : m.category.c_str());
  to(m.type, context, m.text);
}

void PassOnHeld(Held& h) {
  for (const HeldMessage& m : h.messages) PassOn(h.previous, m);
  h.messages.clear();
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  Held& h = held();
  const std::lock_guard lock(h.mutex);
  if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
    // Qt found no platform it could start: one line instead of its page and its abort.
    const std::string line = NoDisplayLine() + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  h.messages.push_back({type, context.category != nullptr ? context.category : "",
                        context.file != nullptr ? context.file : "",
                        context.function != nullptr ? context.function : "", context.line, text});
  // Any other fatal message ends the program as Qt would, after what came before it.
  if (type == QtFatalMsg) {
    qInstallMessageHandler(h.previous);
    PassOnHeld(h);
  }
}

}  // namespace

DisplayCheck::DisplayCheck() {
  Held& h = held();
  const std::lock_guard lock(h.mutex);
  h.messages.clear();
  h.previous = qInstallMessageHandler(HoldMessage);
}

DisplayCheck::~DisplayCheck() { Passed(); }

void DisplayCheck::Passed() {
  if (passed_) return;
  passed_ = true;
  Held& h = held();
  const std::lock_guard lock(h.mutex);
  qInstallMessageHandler(h.previous);
  PassOnHeld(h);
}

}  // namespace quelt::ui
