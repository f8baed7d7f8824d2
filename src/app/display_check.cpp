// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "app/display_check.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QList>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QVersionNumber>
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
// How long the start may wait for a display before it is given up, counted while the game
// runs: a start stopped meanwhile (Ctrl+Z, a debugger) loses none of it. The watchdog looks
// once a tick, and one tick counts for no more than the longest tick, so that the time the
// whole program stood still counts as that.
constexpr std::chrono::seconds kLongestStart{20};
constexpr std::chrono::milliseconds kTick{100};
constexpr std::chrono::milliseconds kLongestTick{1000};
// How long Qt's messages stay held after the start when no window is exposed meanwhile.
constexpr std::chrono::milliseconds kHoldAfterStart{3000};
// The fewest open files and the least stack a whole game needs, with room to spare: the
// display's connection, the event loop's wake-ups, fonts, pictures and the sound server's
// connection; fontconfig reads its configuration recursively on the stack.
constexpr rlim_t kFewestFiles = 64;
constexpr rlim_t kLeastStackKiB = 256;
// The fewest bits of colour Qt's painter draws a window in (15-bit RGB and up).
constexpr int kLeastDepth = 15;
// The game's own category for a paint that got no paint engine (see window/controls.h).
constexpr std::string_view kPaintCategory = "quelt.window.paint";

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
  WriteAll(LineOutput(), text.data(), text.size());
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

// A limit below what a whole game needs is raised to it where the hard limit allows, and is
// refused where it does not: the libraries under the window abort or overflow the stack
// there, in the middle of the start or of a game.
void RaiseOrRefuseLimit(int resource, rlim_t least, rlim_t unit, const char* what,
                        const char* option, const char* units) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur >= least * unit) {
    return;
  }
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= least * unit) {
    limit.rlim_cur = least * unit;
    if (setrlimit(resource, &limit) == 0) return;
  }
  Refuse(std::string("the limit of ") + what + " (ulimit " + option + ") is " +
         std::to_string(limit.rlim_cur / unit) + units + ", less than the " +
         std::to_string(least) + units + " the game needs; raise it to " + std::to_string(least) +
         " or more");
}

void RefuseLowLimits() {
  RaiseOrRefuseLimit(RLIMIT_NOFILE, kFewestFiles, 1, "open files", "-n", "");
  RaiseOrRefuseLimit(RLIMIT_STACK, kLeastStackKiB, 1024, "the stack", "-s", " KiB");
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

// One platform that Qt tried without getting a window: whether its plugin was found, whether
// the platform said why it gave up, and what its libraries wrote on standard error meanwhile.
struct Attempt {
  bool found;
  bool spoke;
  std::string wrote;
};

// The platforms Qt tried, each from the plugin loader's messages that ended it: one each, but
// from Qt 6.5 on the loader precedes the information that it found the "xcb" plugin and could
// not load it with a warning of its own (about a library the plugin needs), so that a found
// "xcb" ends with a warning and an information, one more message than the platform. None
// where the messages do not make up the list.
std::optional<std::vector<Attempt>> AttemptsOf(const std::vector<std::string>& tried,
                                               const std::vector<Attempt>& ended) {
  const bool xcbWarnsFirst = QLibraryInfo::version() >= QVersionNumber(6, 5, 0);
  std::vector<Attempt> attempts;
  std::size_t next = 0;
  for (std::size_t i = 0; i < tried.size(); ++i) {
    if (next >= ended.size()) return std::nullopt;
    Attempt attempt = ended.at(next++);
    const std::size_t platformsLeft = tried.size() - i - 1;
    if (xcbWarnsFirst && tried.at(i) == "xcb" && !attempt.found && next < ended.size() &&
        ended.at(next).found && ended.size() - next > platformsLeft) {
      // What the platform said and its libraries wrote before the warning counts with it.
      const Attempt& information = ended.at(next++);
      attempt = {true, attempt.spoke || information.spoke, attempt.wrote + information.wrote};
    }
    attempts.push_back(std::move(attempt));
  }
  if (next != ended.size()) return std::nullopt;
  return attempts;
}

enum class Phase { kStarting, kExposing, kPlaying };

struct Held {
  std::mutex mutex;
  QtMessageHandler previous = nullptr;
  std::atomic<Phase> phase = Phase::kPlaying;
  std::vector<HeldMessage> messages;
  Settings settings;
  // What the plugin loader said as each platform of the list gave up (see AttemptsOf).
  std::vector<Attempt> attempts;
  bool spoke = false;
  // Standard error set aside during the start, and where the current attempt's part begins.
  int aside = -1;
  off_t asideFrom = 0;
  // The watchdog of the start.
  std::condition_variable startEnded;
  bool started = false;
  std::thread watchdog;
};

Held& held() {
  static Held h;
  return h;
}

off_t AsideSize(const Held& h) {
  struct stat status {};
  return h.aside >= 0 && fstat(h.aside, &status) == 0 ? status.st_size : 0;
}

std::string AsideText(const Held& h, off_t from) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  for (off_t at = from; h.aside >= 0 && (n = pread(h.aside, buffer, sizeof buffer, at)) > 0;
       at += n) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

void SetStandardErrorAside(Held& h) {
  std::fflush(stderr);
  h.aside = memfd_create("quelt-start", MFD_CLOEXEC);
  if (h.aside < 0) return;
  const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved < 0 || dup2(h.aside, STDERR_FILENO) < 0) {
    if (saved >= 0) close(saved);
    close(h.aside);
    h.aside = -1;
    return;
  }
  SetLineOutput(saved);
}

// Standard error back as it was, with what was set aside passed on.
void PutStandardErrorBack(Held& h) {
  if (h.aside < 0) return;
  std::fflush(stderr);
  const int saved = LineOutput();
  dup2(saved, STDERR_FILENO);
  SetLineOutput(STDERR_FILENO);
  close(saved);
  const std::string text = AsideText(h, 0);
  WriteAll(STDERR_FILENO, text.data(), text.size());
  close(h.aside);
  h.aside = -1;
}

std::string XCause(const Settings& s, const std::string& wrote) {
  if (!s.xDisplay) return "there is no X display (DISPLAY is not set)";
  if (!wrote.empty()) {
    // The X server answered and refused: its reason is what the X library printed of it.
    std::string reason = wrote;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    return "the X server at " + XDisplaySetting(s) + " refused the connection (it says " +
           Quoted(reason) + ")";
  }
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
                               bool wayland, bool refused) {
  std::string line = "cannot open a window: ";
  for (std::size_t i = 0; i < causes.size(); ++i) line += (i == 0 ? "" : ", and ") + causes[i];
  line += "; start it from a desktop session";
  if (refused) {
    line +=
        " that owns the display (with its XAUTHORITY), or close one of the display's other "
        "clients";
  } else if (x11 && wayland) {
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
  const std::optional<std::vector<Attempt>> attempts = AttemptsOf(tried, h.attempts);
  if (!attempts) Refuse("cannot open a window: Qt says " + Quoted(fatal.trimmed().toStdString()));
  std::vector<std::string> causes;
  bool x11 = false;
  bool wayland = false;
  bool refused = false;
  for (std::size_t i = 0; i < tried.size(); ++i) {
    const std::string& name = tried[i];
    const Attempt& attempt = attempts->at(i);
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
      causes.push_back(XCause(s, attempt.wrote));
      x11 = true;
      refused = refused || !attempt.wrote.empty();
    } else if (IsWayland(name)) {
      causes.push_back(WaylandCause(s));
      wayland = true;
    } else {
      causes.push_back("Qt's " + Quoted(name) + " platform did not start");
    }
  }
  RefuseWindow(s, causes, x11, wayland, refused);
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

// A paint of the game's window got no paint engine: for want of memory where the window's
// picture cannot be had, else because Qt cannot paint on the display.
void EndIfPaintRanOutOfMemory() {
  const QImage picture(QSize(1024, 1024), QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) OutOfMemory("the window's picture could not be allocated");
}

std::string ScreensDescribed() {
  std::string described;
  for (const QScreen* screen : QGuiApplication::screens()) {
    described += (described.empty() ? "" : ", ") + std::string("the screen ") +
                 Quoted(screen->name().toStdString()) + " has " + std::to_string(screen->depth()) +
                 "-bit colour";
  }
  return described.empty() ? std::string("there is no screen") : described;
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
  if (category == kPaintCategory) EndIfPaintRanOutOfMemory();
  const Phase phase = h.phase;
  if (phase == Phase::kPlaying) {
    if (category == kPaintCategory) {
      Say(text.toStdString() + " (" + ScreensDescribed() + ")");
      return;
    }
    h.previous(type, context, text);
    return;
  }
  const std::lock_guard lock(h.mutex);
  if (category == kPaintCategory) {
    Refuse("cannot open a window: " + text.toStdString() + " (" + ScreensDescribed() + ", " +
           DisplayOfPlatform() + ")");
  }
  const std::string platform = QGuiApplication::platformName().toStdString();
  if (phase == Phase::kStarting && platform.empty()) {
    // No platform runs yet: Qt is trying them in turn.
    if (type == QtFatalMsg) RefuseFailedStart(h, text);
    if (category == "qt.qpa.plugin" && (type == QtInfoMsg || type == QtWarningMsg)) {
      // Qt's plugin loader ends each platform it tried in vain with information where the
      // plugin was found, a warning where it was not (and from 6.5 on a warning before the
      // information for "xcb").
      h.attempts.push_back({type == QtInfoMsg, h.spoke, AsideText(h, h.asideFrom)});
      h.spoke = false;
      h.asideFrom = AsideSize(h);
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
  std::chrono::steady_clock::duration counted{};
  while (counted < kLongestStart) {
    const auto before = std::chrono::steady_clock::now();
    if (h.startEnded.wait_for(lock, kTick, [&h] { return h.started; })) return;
    counted += std::min<std::chrono::steady_clock::duration>(
        std::chrono::steady_clock::now() - before, kLongestTick);
  }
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
  RefuseLowLimits();
  Held& h = held();
  const std::lock_guard lock(h.mutex);
  h.settings = std::move(settings);
  h.messages.clear();
  h.attempts.clear();
  h.spoke = false;
  h.started = false;
  SetStandardErrorAside(h);
  h.asideFrom = AsideSize(h);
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
  {
    const std::lock_guard lock(h.mutex);
    PutStandardErrorBack(h);
  }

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
    if (screen->depth() < kLeastDepth) {
      Refuse("cannot open a window: the screen " + Quoted(screen->name().toStdString()) + " has " +
             std::to_string(screen->depth()) + "-bit colour (" + DisplayOfPlatform() +
             "), and Qt paints windows in " + std::to_string(kLeastDepth) +
             "-bit colour or more; start the display with a depth of 16 or 24");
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
