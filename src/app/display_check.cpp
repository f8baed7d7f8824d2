// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/display_check.h"

#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/out_of_memory.h"

namespace quelt::app {

namespace {

// The scale factors a window of the game can be drawn at; outside them it is either too small
// to see or too large to allocate.
constexpr double kSmallestScale = 0.25;
constexpr double kLargestScale = 8;
// How long the start may wait for a display before it is given up.
constexpr std::chrono::seconds kLongestStart{20};
// How long Qt's messages stay held after the start when no window is exposed meanwhile.
constexpr std::chrono::milliseconds kHoldAfterStart{3000};

// What picks and finds the display: from the environment, or from Qt's own arguments
// (-platform NAME and the X11 platform's -display NAME, also with two dashes).
struct Settings {
  std::string platforms;         // the list Qt tries
  std::string platformsSetting;  // where it was named; empty where the game named it
  std::optional<std::string> xDisplay;
  std::string xDisplayName;  // "DISPLAY" or "-display"
  std::optional<std::string> waylandDisplay;
};

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::string EnvironmentSetting(const char* name, const std::string& value) {
  return std::string(name) + "=" + Quoted(value);
}

Settings ReadSettings(int argc, char** argv) {
  Settings s;
  if (auto platforms = Environment("QT_QPA_PLATFORM")) {
    s.platforms = *platforms;
    s.platformsSetting = EnvironmentSetting("QT_QPA_PLATFORM", *platforms);
  }
  s.xDisplayName = "DISPLAY";
  s.xDisplay = Environment("DISPLAY");
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--")) arg.remove_prefix(1);
    if (arg == "-platform") {
      s.platforms = argv[++i];
      s.platformsSetting = "-platform " + Quoted(s.platforms);
    } else if (arg == "-display") {
      s.xDisplay = argv[++i];
      s.xDisplayName = "-display";
    }
  }
  s.waylandDisplay = Environment("WAYLAND_DISPLAY");
  return s;
}

std::string XDisplaySetting(const Settings& s) {
  return s.xDisplayName == "DISPLAY" ? EnvironmentSetting("DISPLAY", *s.xDisplay)
                                     : "-display " + Quoted(*s.xDisplay);
}

// The platform names of a list such as "wayland;xcb" or "xcb:option", as Qt splits them.
std::vector<std::string> PlatformNames(const std::string& platforms) {
  std::vector<std::string> names;
  for (const QString& entry :
       QString::fromLocal8Bit(platforms).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QStringList parts = entry.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (!parts.isEmpty()) names.push_back(parts.front().toLower().toStdString());
  }
  return names;
}

bool IsWayland(std::string_view name) { return name.starts_with("wayland"); }

bool IsAllowedPlatform(std::string_view name) {
  return name == "xcb" || IsWayland(name) || name == "offscreen";
}

bool MayTryX11(const Settings& s) {
  for (const std::string& name : PlatformNames(s.platforms)) {
    if (name == "xcb") return true;
  }
  return false;
}

// The screen number of an X display name "host:display.screen", when it has one.
std::optional<std::string> ScreenPart(const std::string& display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::size_t dot = display.find('.', colon);
  if (dot == std::string::npos) return std::nullopt;
  return display.substr(dot + 1);
}

bool IsScreenNumber(const std::string& screen) {
  int number = 0;
  const char* end = screen.data() + screen.size();
  const auto [at, error] = std::from_chars(screen.data(), end, number);
  return !screen.empty() && screen.front() != '-' && error == std::errc() && at == end;
}

// A decimal number written in the C locale, with the blanks around it that Qt allows.
std::optional<double> Number(std::string text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

bool IsUsableScale(double factor) {
  return std::isfinite(factor) && factor >= kSmallestScale && factor <= kLargestScale;
}

void WriteAll(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

void Say(const std::string& line) {
  const std::string text = "quelt: " + line + "\n";
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

[[noreturn]] void Refuse(const std::string& line) {
  Say(line);
  std::_Exit(EXIT_FAILURE);
}

std::string ScaleAdvice(const char* name) {
  return std::string("; unset ") + name + " or set it to a number from 0.25 to 8";
}

// What can be refused before Qt starts: a platform that is no desktop's, an X screen number
// that is no number, a scale factor outside the window's range.
void RefuseBadSettings(const Settings& s) {
  for (const std::string& name : PlatformNames(s.platforms)) {
    if (IsAllowedPlatform(name)) continue;
    Refuse(s.platformsSetting + " names the platform " + Quoted(name) +
           ", where the game shows no window on a desktop; it runs on an X11 display (xcb) or "
           "a Wayland compositor (wayland): " +
           (s.platformsSetting.starts_with("-")
                ? std::string("leave out -platform, or give it xcb or wayland")
                : std::string("unset QT_QPA_PLATFORM, or set it to xcb or wayland")));
  }
  if (MayTryX11(s) && s.xDisplay) {
    if (auto screen = ScreenPart(*s.xDisplay); screen && !IsScreenNumber(*screen)) {
      Refuse(XDisplaySetting(s) + " names the screen " + Quoted(*screen) +
             ", which is no screen number: an X display's screens are numbered from 0 (as in "
             "\":0.0\"); name the display alone (as in \":0\") or one of its screens");
    }
  }
  if (auto factor = Environment("QT_SCALE_FACTOR")) {
    const std::optional<double> value = Number(*factor);
    if (!value || !IsUsableScale(*value)) {
      Refuse(EnvironmentSetting("QT_SCALE_FACTOR", *factor) +
             " is not a scale factor from 0.25 to 8" + ScaleAdvice("QT_SCALE_FACTOR"));
    }
  }
  if (auto factors = Environment("QT_SCREEN_SCALE_FACTORS")) {
    for (const QString& entry :
         QString::fromLocal8Bit(*factors).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const std::string factor = entry.section(QLatin1Char('='), -1).toStdString();
      const std::optional<double> value = Number(factor);
      if (!value || !IsUsableScale(*value)) {
        Refuse(EnvironmentSetting("QT_SCREEN_SCALE_FACTORS", *factors) + " holds " +
               Quoted(factor) + ", which is not a scale factor from 0.25 to 8" +
               ScaleAdvice("QT_SCREEN_SCALE_FACTORS"));
      }
    }
  }
}

// The platforms Qt tries where the game is not told: Wayland first in a Wayland session, then
// X11, as Qt's own choice on this system is. The game names them itself, so that it knows
// which platform each of Qt's attempts was.
std::string DefaultPlatforms() {
  const bool waylandSession =
      Environment("WAYLAND_DISPLAY").has_value() ||
      Environment("XDG_SESSION_TYPE") == std::optional<std::string>("wayland");
  return waylandSession ? "wayland;xcb" : "xcb";
}

// The address-space limit (ulimit -v) in MiB, when there is one.
std::optional<unsigned long long> AddressSpaceLimitMiB() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<unsigned long long>(limit.rlim_cur) >> 20;
}

// One message of Qt's, kept with its context until a window is first shown.
struct HeldMessage {
  QtMsgType type;
  std::string category;
  std::string file;
  std::string function;
  int line;
  QString text;
};

// One platform that Qt tried without getting a window: whether its plugin was found, and
// whether the platform said why it gave up.
struct Attempt {
  bool found;
  bool spoke;
};

enum class Phase { kStarting, kExposing, kPlaying };

struct Held {
  std::mutex mutex;
  QtMessageHandler previous = nullptr;
  std::atomic<Phase> phase = Phase::kPlaying;
  std::vector<HeldMessage> messages;
  Settings settings;
  // Qt's attempts, one for each platform of the list that gave up.
  std::vector<Attempt> attempts;
  bool spoke = false;
  // The watchdog of the start.
  std::condition_variable startEnded;
  bool started = false;
  std::thread watchdog;
};

Held& held() {
  static Held h;
  return h;
}

std::string XCause(const Settings& s) {
  if (!s.xDisplay) return "there is no X display (DISPLAY is not set)";
  std::string cause = "no X server answers at " + XDisplaySetting(s);
  if (auto screen = ScreenPart(*s.xDisplay); screen && *screen != "0") {
    cause += ", or it has no screen " + *screen;
  }
  return cause;
}

std::string WaylandCause(const Settings& s) {
  if (!s.waylandDisplay) return "no Wayland compositor runs (WAYLAND_DISPLAY is not set)";
  return "no Wayland compositor answers at " +
         EnvironmentSetting("WAYLAND_DISPLAY", *s.waylandDisplay);
}

[[noreturn]] void RefuseWindow(const Settings& s, const std::vector<std::string>& causes, bool x11,
                               bool wayland) {
  std::string line = "cannot open a window: ";
  for (std::size_t i = 0; i < causes.size(); ++i) line += (i == 0 ? "" : ", and ") + causes[i];
  line += "; start it from a desktop session";
  if (x11 && wayland) {
    line += ", or set DISPLAY or WAYLAND_DISPLAY to a running display";
  } else if (x11) {
    line += ", or set DISPLAY to a running X display";
  } else if (wayland) {
    line += ", or set WAYLAND_DISPLAY to a running Wayland compositor";
    if (s.xDisplay && !s.platformsSetting.empty() && !MayTryX11(s)) {
      line += ", or set QT_QPA_PLATFORM to xcb for the X display at " + XDisplaySetting(s);
    }
  }
  Refuse(line);
}

// Qt gave up on every platform it tried: what was missing, from what each attempt left.
[[noreturn]] void RefuseFailedStart(const Held& h, const QString& fatal) {
  const Settings& s = h.settings;
  const std::vector<std::string> tried = PlatformNames(s.platforms);
  if (h.attempts.size() != tried.size()) {
    Refuse("cannot open a window: Qt says " + Quoted(fatal.trimmed().toStdString()));
  }
  std::vector<std::string> causes;
  bool x11 = false;
  bool wayland = false;
  for (std::size_t i = 0; i < tried.size(); ++i) {
    const std::string& name = tried[i];
    const Attempt& attempt = h.attempts[i];
    if (!attempt.found) {
      causes.push_back("Qt's " + Quoted(name) + " platform is not installed" +
                       (IsWayland(name) ? " (Debian's package qt6-wayland)" : ""));
    } else if (!attempt.spoke) {
      // Found, yet it neither loaded nor said why: with the address space limited, the limit.
      if (auto limit = AddressSpaceLimitMiB()) {
        const std::string detail = "Qt's " + Quoted(name) +
                                   " platform did not fit under the address-space limit (ulimit "
                                   "-v) of " +
                                   std::to_string(*limit) + " MiB";
        OutOfMemory(detail.c_str());
      }
      causes.push_back("Qt's " + Quoted(name) + " platform did not start");
    } else if (name == "xcb") {
      causes.push_back(XCause(s));
      x11 = true;
    } else if (IsWayland(name)) {
      causes.push_back(WaylandCause(s));
      wayland = true;
    } else {
      causes.push_back("Qt's " + Quoted(name) + " platform did not start");
    }
  }
  RefuseWindow(s, causes, x11, wayland);
}

// The X11 connection as Qt's platform has it, when it has one.
xcb_connection_t* X11Connection() {
  if (QCoreApplication::instance() == nullptr) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The X11 connection's error, 0 while it works.
int X11ConnectionError() {
  xcb_connection_t* connection = X11Connection();
  return connection != nullptr ? xcb_connection_has_error(connection) : 0;
}

std::string DisplayOfPlatform() {
  const Settings& s = held().settings;
  if (IsWayland(QGuiApplication::platformName().toStdString())) {
    return s.waylandDisplay ? EnvironmentSetting("WAYLAND_DISPLAY", *s.waylandDisplay)
                            : std::string("WAYLAND_DISPLAY is not set");
  }
  return s.xDisplay ? XDisplaySetting(s) : std::string("DISPLAY is not set");
}

void PassOn(QtMessageHandler to, const HeldMessage& m) {
  const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                   m.function.empty() ? nullptr : m.function.c_str(),
                                   m.category.empty() ? nullptr : m.category.c_str());
  to(m.type, context, m.text);
}

void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  Held& h = held();
  const std::string_view category = context.category != nullptr ? context.category : "";
  const bool complaint = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
  // libxcb closes the connection for want of memory with an error of its own.
  const int x11Error = complaint ? X11ConnectionError() : 0;
  if (x11Error == XCB_CONN_CLOSED_MEM_INSUFFICIENT) {
    OutOfMemory("the X11 connection ran out of memory");
  }
  const Phase phase = h.phase;
  if (phase == Phase::kPlaying) {
    h.previous(type, context, text);
    return;
  }
  const std::lock_guard lock(h.mutex);
  const std::string platform = QGuiApplication::platformName().toStdString();
  if (phase == Phase::kStarting && platform.empty()) {
    // No platform runs yet: Qt is trying them in turn.
    if (type == QtFatalMsg) RefuseFailedStart(h, text);
    if (category == "qt.qpa.plugin" && (type == QtInfoMsg || type == QtWarningMsg)) {
      // Qt's plugin loader ends each platform it tried in vain with one message: information
      // where the plugin was found, a warning where it was not.
      h.attempts.push_back({type == QtInfoMsg, h.spoke});
      h.spoke = false;
    } else if (type != QtDebugMsg) {
      h.spoke = true;
    }
  } else if (x11Error != 0) {
    Refuse("cannot open a window: the X server at " + DisplayOfPlatform() +
           " broke the connection as it opened (Qt says " + Quoted(text.trimmed().toStdString()) +
           ")");
  } else if (complaint && (IsWayland(platform) || type == QtFatalMsg)) {
    // Qt's Wayland platform ends the program itself right after it says that its connection
    // broke, and tells no one else: until its window is up, what it says is said at once, in
    // its own words.
    Say("as the window opens, Qt's " + Quoted(platform) + " platform says " +
        Quoted(text.trimmed().toStdString()) + " (" + DisplayOfPlatform() + ")");
    if (type == QtFatalMsg) std::_Exit(EXIT_FAILURE);
    return;
  }
  h.messages.push_back({type, std::string(category), context.file != nullptr ? context.file : "",
                        context.function != nullptr ? context.function : "", context.line, text});
}

void WatchTheStart() {
  Held& h = held();
  std::unique_lock lock(h.mutex);
  if (h.startEnded.wait_for(lock, kLongestStart, [&h] { return h.started; })) return;
  const Settings& s = h.settings;
  std::string waitedFor;
  if (!s.platformsSetting.empty()) waitedFor = s.platformsSetting;
  if (s.xDisplay) waitedFor += (waitedFor.empty() ? "" : ", ") + XDisplaySetting(s);
  if (s.waylandDisplay) {
    waitedFor +=
        (waitedFor.empty() ? "" : ", ") + EnvironmentSetting("WAYLAND_DISPLAY", *s.waylandDisplay);
  }
  Refuse("cannot open a window: the display did not answer within " +
         std::to_string(kLongestStart.count()) + " seconds" +
         (waitedFor.empty() ? std::string() : " (" + waitedFor + ")") +
         "; start it from a desktop session, or set DISPLAY or WAYLAND_DISPLAY to a running "
         "display");
}

std::string ScaleSettings() {
  std::string named;
  for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                           "QT_USE_PHYSICAL_DPI", "QT_ENABLE_HIGHDPI_SCALING"}) {
    if (auto value = Environment(name)) {
      named += (named.empty() ? "" : ", ") + EnvironmentSetting(name, *value);
    }
  }
  return named.empty() ? "the display's own resolution settings (such as Xft.dpi)" : named;
}

}  // namespace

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
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      quoted += escaped;
    } else {
      quoted.append(value.substr(i, length));
      i += length - 1;
    }
  }
  return quoted + "\"";
}

DisplayCheck::DisplayCheck(int argc, char** argv) {
  Settings settings = ReadSettings(argc, argv);
  if (settings.platforms.empty()) {
    settings.platforms = DefaultPlatforms();
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(settings.platforms));
  }
  RefuseBadSettings(settings);
  Held& h = held();
  const std::lock_guard lock(h.mutex);
  h.settings = std::move(settings);
  h.messages.clear();
  h.attempts.clear();
  h.spoke = false;
  h.started = false;
  h.phase = Phase::kStarting;
  h.previous = qInstallMessageHandler(HandleMessage);
  try {
    h.watchdog = std::thread(WatchTheStart);
  } catch (const std::system_error&) {
    // No thread to spare: the start goes unwatched.
  }
}

DisplayCheck::~DisplayCheck() {
  Passed();
  PassOnHeldMessages();
}

void DisplayCheck::Passed() {
  if (passed_) return;
  passed_ = true;
  Held& h = held();
  {
    const std::lock_guard lock(h.mutex);
    h.started = true;
  }
  h.startEnded.notify_all();
  if (h.watchdog.joinable()) h.watchdog.join();

  if (QCoreApplication::instance() == nullptr) {
    PassOnHeldMessages();
    return;
  }
  for (const QScreen* screen : QGuiApplication::screens()) {
    const double ratio = screen->devicePixelRatio();
    if (!IsUsableScale(ratio)) {
      char factor[32];
      std::snprintf(factor, sizeof factor, "%g", ratio);
      Refuse("the scale factor of the screen " + Quoted(screen->name().toStdString()) +
             " comes to " + factor + ", outside 0.25 to 8, from " + ScaleSettings() +
             "; set QT_SCALE_FACTOR to a number that brings it inside");
    }
  }
  h.phase = Phase::kExposing;
  // A Wayland connection to a socket that is no compositor can get through the application's
  // start and break only as the first window goes up: until a window is first exposed or the
  // event loop has run for a moment, what Qt says is said at once, as during the start.
  new FirstExposure(QCoreApplication::instance());  // the application owns it until it goes
}

DisplayCheck::FirstExposure::FirstExposure(QCoreApplication* application) : QObject(application) {
  application->installEventFilter(this);
  QTimer::singleShot(kHoldAfterStart, this, &FirstExposure::Release);
}

bool DisplayCheck::FirstExposure::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose) {
    const auto* window = qobject_cast<QWindow*>(watched);
    if (window != nullptr && window->isExposed()) {
      // Once the event is handled, so that what breaks while it is drawn still counts. The
      // filter has seen what it waited for: the game's later events go by it.
      QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, this, &FirstExposure::Release);
    }
  }
  return false;
}

void DisplayCheck::FirstExposure::Release() {
  PassOnHeldMessages();
  // The other of the two releases goes with this object, or finds the messages already out.
  deleteLater();
}

void DisplayCheck::PassOnHeldMessages() {
  Held& h = held();
  const std::lock_guard lock(h.mutex);
  if (h.phase == Phase::kPlaying) return;
  h.phase = Phase::kPlaying;
  for (const HeldMessage& m : h.messages) PassOn(h.previous, m);
  h.messages.clear();
}

}  // namespace quelt::app
