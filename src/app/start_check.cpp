// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/start_check.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace quelt::app {

namespace {

// The scale factors the window is drawn whole at.
constexpr double kSmallestScale = 1;
constexpr double kLargestScale = 8;

// A variable set to the empty string counts as unset, so a value handed back has at least one
// character.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// With DISPLAY holding :0 this gives DISPLAY=":0"; without it, "DISPLAY not set".
std::string Setting(const char* name) {
  const std::optional<std::string> value = Environment(name);
  return std::string(name) + (value ? "=" + Quoted(*value) : " not set");
}

// Qt's platforms that open a window on an X11 display or a Wayland compositor, and its
// offscreen one, which draws in memory.
bool IsDesktopPlatform(const QString& name) {
  return name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland")) ||
         name == QLatin1String("offscreen");
}

// Blanks around the number are skipped, but the rest must be used up: "1.5 " passes, while "2x"
// stops at the x, short of end, and fails. from_chars ignores the locale, so the decimal separator
// is a point.
bool IsScale(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  // Blank text leaves first at npos, which must not serve as an offset below.
  if (first == std::string::npos) return false;
  double value = 0;
  const char* end = text.data() + last + 1;
  const auto [at, error] = std::from_chars(text.data() + first, end, value);
  return error == std::errc() && at == end && std::isfinite(value) && value >= kSmallestScale &&
         value <= kLargestScale;
}

std::string ScaleAdvice(const char* name) {
  return std::string(", which is no scale factor from 1 to 8: unset ") + name +
         " or set it to a number from 1 to 8";
}

// Owns copies of category and text, since Qt's context is only good during the handler's call.
struct Held {
  QtMsgType type;
  std::string category;
  QString text;
};

std::mutex heldMutex;
std::vector<Held> held;
// The handler HoldMessage stands in for; null means Opened() has nothing to undo.
QtMessageHandler qtHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt found no platform to open: the game's line instead of Qt's abort.
    Refuse("cannot open a window (" + Setting("QT_QPA_PLATFORM") + ", " + Setting("DISPLAY") +
           ", " + Setting("WAYLAND_DISPLAY") +
           "): start the game in a desktop session, or set DISPLAY or "
           "WAYLAND_DISPLAY to a running X display or Wayland compositor");
    // Qt aborts once a fatal message's handler returns, so the process ends here. _Exit runs no
    // destructors or exit handlers; the line is out already, as stderr is not buffered.
    std::_Exit(EXIT_FAILURE);
  }
  const std::lock_guard lock(heldMutex);
  held.push_back({type, context.category != nullptr ? context.category : "", text});
}

}  // namespace

// Each round of the loop either escapes one byte or copies a whole character: 0xc3 0xa9 goes
// through as it is, while a lone 0xff becomes \xff.
std::string Quoted(std::string_view value) {
  std::string quoted = "\"";
  char escaped[8];
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    // The length of the UTF-8 sequence that starts here, 0 when none does.
    std::size_t length = byte < 0x80           ? 1
                         : (byte >> 5) == 0x6  ? 2
                         : (byte >> 4) == 0xe  ? 3
                         : (byte >> 3) == 0x1e ? 4
                                               : 0;
    // Continuation bytes have 10 as their top two bits. A wrong or missing one sets length to 0,
    // which also ends this loop.
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= value.size() || (static_cast<unsigned char>(value[i + k]) >> 6) != 0x2) {
        length = 0;
      }
    }
    // The C1 control characters, U+0080 to U+009F, are escaped as well.
    const bool c1 = length == 2 && byte == 0xc2 && static_cast<unsigned char>(value[i + 1]) < 0xa0;
    if (byte == '"' || byte == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(byte);
    } else if (byte == '\n') {
      quoted += "\\n";
    } else if (byte == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7f || length == 0 || c1) {
      // Only this byte is escaped; what follows it gets rounds of its own. U+0085 comes out as
      // \xc2\x85, since 0x85 starts no sequence.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      quoted += escaped;
    } else {
      quoted.append(value.substr(i, length));
      i += length - 1;
    }
  }
  return quoted + "\"";
}

// Returns at the first setting it objects to, so a second wrong one shows only at the next start.
std::optional<std::string> RefusedSettings() {
  if (const auto platforms = Environment("QT_QPA_PLATFORM")) {
    // A list such as "wayland;xcb", each entry with options after a colon, as Qt splits it.
    for (const QString& entry :
         QString::fromLocal8Bit(*platforms).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      // "XCB:option" becomes xcb. One unsuitable entry refuses the whole list, even behind a good
      // one.
      const QString name = entry.section(QLatin1Char(':'), 0, 0).toLower();
      if (IsDesktopPlatform(name)) continue;
      return Setting("QT_QPA_PLATFORM") + " names the platform " +
             Quoted(name.toLocal8Bit().toStdString()) +
             ", which shows no window on a desktop: unset QT_QPA_PLATFORM, or set it to xcb or "
             "wayland";
    }
  }
  if (const auto display = Environment("DISPLAY")) {
    // "host:display.screen": the screen, where one is named, is a number from 0 up.
    const std::size_t colon = display->rfind(':');
    // Searching from the last colon keeps dots in the host out of it: "my.host:0.1" names screen
    // 1. Without a colon the check is skipped.
    const std::size_t dot = colon == std::string::npos ? colon : display->find('.', colon);
    if (dot != std::string::npos) {
      const std::string screen = display->substr(dot + 1);
      int number = 0;
      const char* end = screen.data() + screen.size();
      const auto [at, error] = std::from_chars(screen.data(), end, number);
      // from_chars reads -1 as a valid int, hence the sign test, and the empty test must come
      // before front(). ":0." is refused as empty, ":0.1x" for its leftover x.
      if (screen.empty() || screen.front() == '-' || error != std::errc() || at != end) {
        return Setting("DISPLAY") + " names the screen " + Quoted(screen) +
               ", which is no screen number: name the display alone (as in \":0\") or one of "
               "its screens from 0 up";
      }
    }
  }
  if (const auto factor = Environment("QT_SCALE_FACTOR"); factor && !IsScale(*factor)) {
    return Setting("QT_SCALE_FACTOR") + ScaleAdvice("QT_SCALE_FACTOR");
  }
  if (const auto factors = Environment("QT_SCREEN_SCALE_FACTORS")) {
    // "2;1.5" or "NAME=2;NAME=1.5", one a screen.
    for (const QString& entry :
         QString::fromLocal8Bit(*factors).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      // Takes what follows the last =, or the whole entry where there is none: NAME=1.5 and 1.5
      // both give 1.5.
      const std::string factor = entry.section(QLatin1Char('='), -1).toLocal8Bit().toStdString();
      if (!IsScale(factor)) {
        return Setting("QT_SCREEN_SCALE_FACTORS") + " holds " + Quoted(factor) +
               ScaleAdvice("QT_SCREEN_SCALE_FACTORS");
      }
    }
  }
  return std::nullopt;
}

// Needs the application object, as the ratios are those Qt worked out for its screens; reports the
// first one out of range.
std::optional<std::string> RefusedScreens() {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const double ratio = screen->devicePixelRatio();
    if (ratio >= kSmallestScale && ratio <= kLargestScale) continue;
    char factor[32];
    std::snprintf(factor, sizeof factor, "%g", ratio);
    return "the screen " + Quoted(screen->name().toStdString()) + " comes to a scale factor of " +
           factor + ", outside 1 to 8 (" + Setting("QT_SCALE_FACTOR") + ", " +
           Setting("QT_FONT_DPI") + "): set QT_SCALE_FACTOR to a number that brings it inside";
  }
  return std::nullopt;
}

int Refuse(const std::string& reason) {
  std::fprintf(stderr, "quelt: %s\n", reason.c_str());
  return EXIT_FAILURE;
}

// The state behind this class is file-wide, so only one may be live: a second would save
// HoldMessage itself as Qt's handler.
OpeningPlatform::OpeningPlatform() { qtHandler = qInstallMessageHandler(HoldMessage); }

// Puts Qt's handler back even when the caller leaves early; after an explicit Opened() it does
// nothing.
OpeningPlatform::~OpeningPlatform() { Opened(); }

void OpeningPlatform::Opened() {
  if (qtHandler == nullptr) return;
  // Qt's handler goes back first, so new messages go straight to it while the held ones are
  // replayed.
  qInstallMessageHandler(qtHandler);
  std::vector<Held> messages;
  {
    // The list is emptied under the lock and replayed without it, so a slow handler does not keep
    // the mutex.
    const std::lock_guard lock(heldMutex);
    messages.swap(held);
  }
  for (const Held& m : messages) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
    qtHandler(m.type, context, m.text);
  }
  // Cleared last, as the loop above still calls through it.
  qtHandler = nullptr;
}

}  // namespace quelt::app
