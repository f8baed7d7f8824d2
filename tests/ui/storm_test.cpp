// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// A storm of seeded random events on the real window, the way a restless player could make
// them: presses with any button anywhere in the window, mostly on sticks (on overlaps, between
// sticks, on the labels, on "Continue", on the help panel and "OK"), clicks on "Continue" and
// "OK", the menu commands and options that a player can reach, the menu bar and its open menus,
// help opened and closed, new games and exits in any phase, the window minimised and restored
// or hidden and shown again, also while the board takes no press, double-clicks, and the keys a
// player may reach for (Space, Return, Enter, Tab, Escape, the arrows) on the window or on an
// open menu.
//
// After every event the game's rules are checked on what the window shows: the tokens are read
// back from the board's painted image and must be the closed cells, one each and no more, in the
// colour of the claimer's score; at most one stick is red, and none while the computer moves;
// each phase shows its controls as it should, each option group has one check mark, against
// the computer the board only waits for Blue, and the keyboard is only ever with a shown,
// uncovered control.
//
// QUELT_STORM_SEED picks the storm; QUELT_STORM_EVENTS and QUELT_STORM_GAMES are the least
// numbers of events and of games, and the storm runs until both are reached. The seed is printed
// first, and a failure names it with the event number and the last events: the same seed plays
// the same storm again.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game_invariants.h"
#include "recording_window.h"
#include "ui/help_panel.h"
#include "ui_test_support.h"

namespace quelt::ui::testing {

namespace {

using quelt::testing::GameInvariants;
using quelt::testing::SeededRandom;

struct Settings {
  std::uint64_t seed = 20041;
  long events = 100000;
  long games = 1000;
};

std::uint64_t Number(const char* name, std::uint64_t fallback) {
  const QByteArray value = qgetenv(name);
  if (value.isEmpty()) return fallback;
  bool ok = false;
  const qulonglong n = value.toULongLong(&ok, 0);
  if (!ok) qFatal("%s must be a number, not \"%s\"", name, value.constData());
  return n;
}

Settings FromEnvironment() {
  Settings s;
  s.seed = Number("QUELT_STORM_SEED", s.seed);
  s.events = static_cast<long>(Number("QUELT_STORM_EVENTS", static_cast<std::uint64_t>(s.events)));
  s.games = static_cast<long>(Number("QUELT_STORM_GAMES", static_cast<std::uint64_t>(s.games)));
  return s;
}

struct Figures {
  long events = 0;
  long games = 0;        // new-game sequences, each start-up included
  long gamesPlayed = 0;  // games that got past "Continue"
  long fullBoards = 0;
  long programs = 0;      // windows created; "Exit" ends one and the next starts afresh
  long presses = 0;       // mouse clicks delivered to the window or to its open menus
  long doubleClicks = 0;  // of those, double-clicks (two presses each)
  long keys = 0;          // keys delivered to the window or to its open menus
  long moves = 0;         // presses that drew a stick
  long refused = 0;       // presses that beeped
  long idlePresses = 0;   // presses on the board's place while it took no move
  long menuCommands = 0;
  long hideShows = 0;
  long eventChecks = 0;                // rounds of checks after an event
  long paintChecks = 0;                // checks made while a move was painting a token
  std::map<std::string, long> landed;  // where the presses landed
};

enum class Phase { SetUp, Help, Play, Full };

const char* Name(Phase phase) {
  switch (phase) {
    case Phase::SetUp:
      return "Set-up";
    case Phase::Help:
      return "Help shown";
    case Phase::Play:
      return "Play";
    case Phase::Full:
      return "Board full";
  }
  return "?";
}

bool Taking(Phase phase) { return phase == Phase::Play || phase == Phase::Full; }

std::string At(QPoint p) {
  return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

// A press about to be delivered, with where it lands as the window stands before it.
struct Press {
  QWidget* window = nullptr;  // the top-level window that receives it
  QPoint at;                  // in that window's pixels
  Qt::MouseButton button = Qt::LeftButton;
  Qt::KeyboardModifiers mods;
  std::string landing;
  bool doubleClick = false;
  bool onBoard = false;  // on the board box or a windowless control on it
  int stick = -1;        // the stick under it, when on the board
};

class Storm {
 public:
  explicit Storm(std::uint64_t seed)
      : rng_(seed),
        random_(static_cast<std::uint32_t>(rng_())),
        blueMiddle_(Middle("blue")),
        yellowMiddle_(Middle("yellow")),
        paper_(PictureImage("paper.jpg")) {}
  ~Storm() { EndProgram(); }
  Storm(const Storm&) = delete;
  Storm& operator=(const Storm&) = delete;

  void Run(long events, long games) {
    StartProgram();
    while (figures_.events < events || figures_.games < games) OneEvent();
    ClosePopups();
  }

  const Figures& figures() const { return figures_; }

  std::string Trail() const {
    std::string out;
    for (const std::string& line : trail_) out += "    " + line + "\n";
    return out;
  }

 private:
  static QRgb Middle(const char* colour) {
    return PictureImage((std::string(colour) + "_token.png").c_str()).pixel(10, 10) & 0xFFFFFF;
  }

  [[noreturn]] void Fail(const std::string& what) const { throw std::logic_error(what); }
  void Require(bool condition, const char* what) const {
    if (!condition) Fail(what);
  }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  // ---- The program: a window from start-up to "Exit" ----

  void StartProgram() {
    form_ = std::make_unique<Form1>(random_);
    Form1& form = *form_;
    board_ = Find<BoardBox>(form, "Picture1");
    panel_ = Find<HelpPanel>(form, "Picture2");
    continue_ = Find<QPushButton>(form, "Command2");
    ok_ = Find<QPushButton>(form, "Command1");
    indicator_ = Find<ImageBox>(form, "Image2");
    for (std::size_t i = 0; i < 2; ++i) {
      bodi_.at(i) = Find<PlainLabel>(form, i == 0 ? "bodi(0)" : "bodi(1)");
    }
    boardLabels_ = {Find<QWidget>(form, "Label2"), Find<QWidget>(form, "Label3"), bodi_.at(0),
                    bodi_.at(1)};
    gameEntry_ = Find<QMenu>(form, "game")->menuAction();
    op_ = Find<QMenu>(form, "op")->menuAction();
    opponentEntry_ = Find<QMenu>(form, "a11111")->menuAction();
    firstEntry_ = Find<QMenu>(form, "p38748")->menuAction();
    newGame_ = Item(form, "menu(0)");
    exit_ = Item(form, "menu(1)");
    pomoc_ = Item(form, "pomoc");
    oki_ = {Item(form, "oki(0)"), Item(form, "oki(1)")};
    wg_ = {Item(form, "wg(0)"), Item(form, "wg(1)"), Item(form, "wg(2)")};

    QObject::connect(newGame_, &QAction::triggered, [this] { newGameRan_ = true; });
    QObject::connect(exit_, &QAction::triggered, [this] { exitRan_ = true; });
    QObject::connect(pomoc_, &QAction::triggered, [this] { helpRan_ = true; });
    QObject::connect(continue_, &QPushButton::clicked, [this] { continueRan_ = true; });
    QObject::connect(ok_, &QPushButton::clicked, [this] { okRan_ = true; });
    for (QAction* a :
         {newGame_, exit_, pomoc_, oki_.at(0), oki_.at(1), wg_.at(0), wg_.at(1), wg_.at(2)}) {
      QObject::connect(a, &QAction::triggered, [this] { ++figures_.menuCommands; });
    }
    QObject::connect(&form, &Form1::tokenPainted,
                     [this](std::int16_t player, QPoint at) { WhileMoving(player, at); });

    form.show();
    Require(QTest::qWaitForWindowExposed(&form), "the window was never exposed");
    if (form.devicePixelRatioF() != 1.0)
      qFatal("the storm reads pixels: run it at QT_SCALE_FACTOR=1");
    ++figures_.programs;
    invariants_ = GameInvariants{};
    imageKey_ = -1;  // a new board counts its image's revisions afresh
    NewGameStarted();
    CheckAll();
  }

  void EndProgram() {
    ClosePopups();
    form_.reset();
    QCoreApplication::processEvents();
  }

  static void ClosePopups() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  void NewGameStarted() {
    ++figures_.games;
    invariants_.NewGame(form_->game());
    painted_.clear();
    fullSeen_ = false;
    eventsInGame_ = 0;
    eventsAfterFull_ = 0;
    // About half the games are played to the end and a little beyond; the others end early, at
    // any point, by "New game" or "Exit".
    playToTheEnd_ = Chance(0.5);
    cutAt_ = Uniform(1, 160);
    extraAfterFull_ = Uniform(0, 8);
  }

  // ---- Reading the window ----

  const Game& game() const { return form_->game(); }

  Phase PhaseShown() const {
    if (!panel_->isHidden()) return Phase::Help;
    if (!continue_->isHidden()) return Phase::SetUp;
    return SticksIn(*form_, StickState::Free).empty() ? Phase::Full : Phase::Play;
  }

  bool BoardTakesPresses() const {
    return form_->isVisible() && !form_->isMinimized() && board_->isVisible() &&
           board_->isEnabled();
  }

  std::array<ColourWord, kSlotCount> StickColours() const {
    std::array<ColourWord, kSlotCount> colours{};
    for (int i = 0; i < kSlotCount; ++i) {
      const Slot& s = game().sticks().slot(i);
      colours.at(static_cast<std::size_t>(i)) = s.visible ? s.colour : 1;  // 1: never a colour
    }
    return colours;
  }

  int RedSticks() const { return static_cast<int>(SticksIn(*form_, StickState::LastMove).size()); }

  // The claimed cells as the board's painted image shows them: the middle pixel of each cell's
  // token place is Blue's cyan, Yellow's yellow, or the bare paper.
  void ReadTokens() {
    if (board_->imageRevision() == imageKey_) return;
    imageKey_ = board_->imageRevision();
    const QImage pixels = board_->RenderPersistentImage(1.0);
    tokenCells_.clear();
    shown_ = {0, 0};
    for (std::int16_t row = 0; row < 10; ++row) {
      for (std::int16_t column = 0; column < 10; ++column) {
        const Pixel p = TokenPosition({row, column});
        const QPoint middle(p.x + 10, p.y + 10);
        const QRgb c = pixels.pixel(middle) & 0xFFFFFF;
        if (c == blueMiddle_ || c == yellowMiddle_) {
          tokenCells_.push_back(p);
          ++shown_.at(c == blueMiddle_ ? 0 : 1);
        } else if (c != (paper_.pixel(middle) & 0xFFFFFF)) {
          Fail("cell (" + std::to_string(row) + ", " + std::to_string(column) +
               ") shows neither a token nor the paper");
        }
      }
    }
  }

  // Called at every token painted, in the middle of a move or of the computer's reply.
  void WhileMoving(std::int16_t player, QPoint at) {
    ++figures_.paintChecks;
    if (board_->isEnabled()) violation_ = "a token was painted while the board took presses";
    if (AgainstComputer(*form_) && RedSticks() != 0) {
      violation_ = "a red stick on the board while a move against the computer claims a cell";
    }
    if (player != game().Player()) violation_ = "a token of the player not moving";
    if (!painted_.emplace(at.x(), at.y()).second) violation_ = "a cell painted twice " + At(at);
  }

  // Everything that must hold between two events.
  void CheckAll() {
    ++figures_.eventChecks;
    if (!violation_.empty()) Fail(violation_);
    const Game& g = game();
    ReadTokens();
    invariants_.Check(g, tokenCells_);
    Require(shown_.at(0) == g.Score(kBlue), "Blue's score is not the cyan tokens shown");
    Require(shown_.at(1) == g.Score(kYellow), "Yellow's score is not the yellow tokens shown");
    Require(painted_.size() == tokenCells_.size(), "tokens painted and shown differ");
    for (Pixel p : tokenCells_) Require(painted_.count({p.x, p.y}) == 1, "a token never painted");
    for (std::size_t i = 0; i < 2; ++i) {
      Require(bodi_.at(i)->text() == QString::number(g.Score(static_cast<int>(i))),
              "a score label differs from the score");
    }

    const int okiChecked = oki_.at(0)->isChecked() + oki_.at(1)->isChecked();
    const int wgChecked = wg_.at(0)->isChecked() + wg_.at(1)->isChecked() + wg_.at(2)->isChecked();
    Require(okiChecked == 1, "the opponent group has not exactly one check mark");
    Require(wgChecked == 1, "the first-player group has not exactly one check mark");
    Require(gameEntry_->isEnabled() && newGame_->isEnabled() && exit_->isEnabled(),
            "the Game menu is not enabled");

    // The keyboard is with a shown control, never with "Continue" under the help panel.
    const QWidget* keyboard = form_->focusWidget();
    Require(keyboard == nullptr || (!keyboard->isHidden() && keyboard->isVisibleTo(form_.get())),
            "the keyboard is with a hidden control");
    Require(panel_->isHidden() || (!continue_->isEnabled() && keyboard != continue_),
            "\"Continue\" under the help panel can take keys");

    const Phase phase = PhaseShown();
    const bool helpAndOptions = pomoc_->isEnabled() && op_->isEnabled();
    switch (phase) {
      case Phase::Help:
        Require(board_->isHidden(), "the board shows beside the help panel");
        Require(!continue_->isHidden(), "\"Continue\" hidden under the help panel");
        [[fallthrough]];
      case Phase::SetUp:
        Require(phase == Phase::Help || !board_->isHidden(), "the board is hidden in set-up");
        Require(!board_->isEnabled(), "the board takes presses before \"Continue\"");
        Require(helpAndOptions, "Help or Options disabled before \"Continue\"");
        Require(indicator_->isHidden(), "the turn indicator shows before \"Continue\"");
        Require(g.Score(kBlue) == 0 && g.Score(kYellow) == 0, "scores before \"Continue\"");
        Require(SticksIn(*form_, StickState::Free).size() == 132 && RedSticks() == 0,
                "the board is not fresh before \"Continue\"");
        break;
      case Phase::Play:
      case Phase::Full: {
        Require(!board_->isHidden() && board_->isEnabled(), "the board does not take presses");
        Require(!pomoc_->isEnabled() && !op_->isEnabled(), "Help or Options enabled in play");
        Require(!indicator_->isHidden(), "the turn indicator is hidden in play");
        const QRgb shows = indicator_->picture()->ForRatio(1.0).toImage().pixel(10, 10) & 0xFFFFFF;
        Require(shows == (g.Player() == kBlue ? blueMiddle_ : yellowMiddle_),
                "the turn indicator shows the player not moving");
        if (AgainstComputer(*form_)) {
          Require(g.Player() == kBlue, "the board waits for Yellow against the computer");
        }
        break;
      }
    }
    if (phase == Phase::Full && !fullSeen_) {
      fullSeen_ = true;
      ++figures_.fullBoards;
    }
  }

  // ---- Making events ----

  // Where a press at a pixel of the window lands, as the window system would deliver it.
  Press Aim(QPoint at) const {
    Press p;
    p.window = form_.get();
    p.at = at;
    QWidget* w = form_->childAt(at);
    if (w == nullptr) {
      p.landing = "window frame";
    } else if (w == form_->menuBar() || form_->menuBar()->isAncestorOf(w)) {
      p.landing = "menu bar";
    } else if (w == board_ || board_->isAncestorOf(w)) {
      p.onBoard = true;
      const QPoint inBoard = board_->mapFrom(form_.get(), at);
      p.stick = board_->StickAt(inBoard - BoardBox::BoardToWidget(QPoint(0, 0)));
      p.landing = p.stick >= 0 ? "stick" : "board between sticks";
      for (const QWidget* label : boardLabels_) {
        if (label->geometry().contains(inBoard)) p.landing = "board label";
      }
      if (indicator_->geometry().contains(inBoard)) p.landing = "turn indicator";
    } else if (w == continue_) {
      p.landing = "Continue";
    } else if (w == ok_) {
      p.landing = "OK";
    } else if (w == panel_ || panel_->isAncestorOf(w)) {
      const QPoint inPanel = panel_->mapFrom(form_.get(), at);
      p.landing = panel_->label()->geometry().contains(inPanel) ? "help text" : "help panel";
      if (Find<QWidget>(*form_, "Image1")->geometry().contains(inPanel)) p.landing = "logo";
    } else {
      p.landing = "window background";
    }
    return p;
  }

  Press AimInClient(QPoint clientPixel) const {
    return Aim(Client(*form_)->mapTo(form_.get(), clientPixel));
  }

  QPoint Inside(const QRect& r) {
    return {Uniform(r.left(), r.right()), Uniform(r.top(), r.bottom())};
  }

  // Clicks with any button, or with the left one, as a player opening a menu would.
  void Deliver(Press& p, bool anyButton = true, bool doubleClick = false) {
    static const std::array<Qt::MouseButton, 3> kButtons = {Qt::LeftButton, Qt::RightButton,
                                                            Qt::MiddleButton};
    // QTest takes the pixel (0, 0) for "the middle of the window", so that one pixel is pressed
    // one to the right instead.
    if (p.at.isNull()) {
      if (p.window == form_.get()) {
        p = Aim(QPoint(1, 0));
      } else {
        p.at = QPoint(1, 0);
      }
    }
    p.button = anyButton ? kButtons.at(static_cast<std::size_t>(Uniform(0, 2))) : Qt::LeftButton;
    if (Chance(0.3)) {
      p.mods.setFlag(Qt::ShiftModifier, Chance(0.5));
      p.mods.setFlag(Qt::ControlModifier, Chance(0.5));
      p.mods.setFlag(Qt::AltModifier, Chance(0.5));
    }
    ++figures_.presses;
    ++figures_.landed[p.landing];
    p.doubleClick = doubleClick;
    press_ = p;
    if (doubleClick) {
      ++figures_.doubleClicks;
      QTest::mouseDClick(p.window->windowHandle(), p.button, p.mods, p.at);
    } else {
      QTest::mouseClick(p.window->windowHandle(), p.button, p.mods, p.at);
    }
  }

  // A press inside a stick on the board's place: in play mostly a green one, so that games go
  // on to the end; a pixel anywhere in the stick, so overlaps with its neighbours are pressed too.
  std::string PressStick(bool preferGreen, bool doubleClick = false) {
    std::vector<int> sticks = SticksIn(*form_, StickState::Free);
    if (!preferGreen || sticks.empty()) {
      sticks.clear();
      for (int i = 0; i < kSlotCount; ++i) {
        if (game().sticks().slot(i).visible) sticks.push_back(i);
      }
    }
    const int k =
        sticks.at(static_cast<std::size_t>(Uniform(0, static_cast<int>(sticks.size()) - 1)));
    const Slot& s = game().sticks().slot(k);
    // Only 345 x 345 of the board's inner area shows.
    const QRect rect = QRect(s.left, s.top, s.width, s.height) & QRect(0, 0, 345, 345);
    Require(!rect.isEmpty(), "a stick wholly outside the board's visible area");
    Press p = AimInClient(BoardToClient(Inside(rect)));
    Deliver(p, true, doubleClick);
    return std::string(doubleClick ? "double-click" : "press") + " on stick " + std::to_string(k) +
           " at " + At(p.at) + ", landed on " + p.landing +
           (p.stick >= 0 ? " " + std::to_string(p.stick) : "");
  }

  std::string PressAnywhere() {
    Press p = Aim(Inside(form_->rect()));
    Deliver(p);
    return "press at " + At(p.at) + " on " + p.landing +
           (p.stick >= 0 ? " " + std::to_string(p.stick) : "");
  }

  std::string ClickButton(QPushButton* button, const char* what) {
    const QRect r = QRect(button->mapTo(Client(*form_), QPoint(0, 0)), button->size());
    Press p = AimInClient(Inside(r));
    Deliver(p);
    return std::string("click on ") + what + "'s place " + At(p.at) + ", landed on " + p.landing;
  }

  // A click on an entry of the menu bar: it opens "Game" or "Options", or runs "Help", when
  // enabled; a greyed one does nothing.
  std::string ClickMenuBar(QAction* entry) {
    QMenuBar* bar = form_->menuBar();
    Press p = Aim(bar->mapTo(form_.get(), Inside(bar->actionGeometry(entry))));
    Deliver(p, false);
    return "click on the menu bar's " + entry->text().toStdString();
  }

  // A click on an item of the menu that is open (or on its edge).
  std::string ClickOpenMenu() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    Require(menu != nullptr, "an open popup that is not a menu");
    const QList<QAction*> actions = menu->actions();
    Press p;
    p.window = menu;
    p.landing = "open menu";
    if (actions.isEmpty() || Chance(0.1)) {
      p.at = Inside(menu->rect());
    } else {
      QAction* a = actions.at(Uniform(0, static_cast<int>(actions.size()) - 1));
      p.at = Inside(menu->actionGeometry(a));
    }
    Deliver(p);
    return "click in the open menu " + menu->title().toStdString() + " at " + At(p.at);
  }

  // One of the options or "Help", as a player would pick it: only when the item and every menu
  // above it are enabled. A greyed menu-bar entry is clicked instead, which does nothing.
  std::string MenuCommand() {
    struct Command {
      QAction* item;
      std::vector<QAction*> above;
    };
    const std::array<Command, 6> commands = {{
        {oki_.at(0), {op_, opponentEntry_}},
        {oki_.at(1), {op_, opponentEntry_}},
        {wg_.at(0), {op_, firstEntry_}},
        {wg_.at(1), {op_, firstEntry_}},
        {wg_.at(2), {op_, firstEntry_}},
        {pomoc_, {}},
    }};
    const Command& c = commands.at(static_cast<std::size_t>(Uniform(0, 5)));
    bool reachable = c.item->isEnabled();
    for (QAction* a : c.above) reachable = reachable && a->isEnabled();
    const std::string name = c.item->objectName().toStdString();
    if (!reachable)
      return ClickMenuBar(c.above.empty() ? c.item : c.above.front()) + " for " + name;
    if (c.item == pomoc_ && Chance(0.5)) return ClickMenuBar(pomoc_);
    c.item->trigger();
    return "menu " + name;
  }

  std::string RunGameCommand(QAction* item) {
    Require(gameEntry_->isEnabled() && item->isEnabled(), "the Game menu cannot be reached");
    item->trigger();
    return "menu " + item->objectName().toStdString();
  }

  // A key, to the open menu when there is one, else to the window, as the window system
  // would deliver it: to whichever control has the keyboard.
  std::string Key() {
    static const std::array<std::pair<Qt::Key, const char*>, 10> kKeys = {{
        {Qt::Key_Space, "Space"},
        {Qt::Key_Return, "Return"},
        {Qt::Key_Enter, "Enter"},
        {Qt::Key_Tab, "Tab"},
        {Qt::Key_Backtab, "Shift+Tab"},
        {Qt::Key_Escape, "Escape"},
        {Qt::Key_Up, "Up"},
        {Qt::Key_Down, "Down"},
        {Qt::Key_Left, "Left"},
        {Qt::Key_Right, "Right"},
    }};
    const auto& [key, name] = kKeys.at(static_cast<std::size_t>(Uniform(0, 9)));
    QWidget* popup = QApplication::activePopupWidget();
    QWindow* to = popup != nullptr ? popup->windowHandle() : form_->windowHandle();
    ++figures_.keys;
    QTest::keyClick(to, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    const QWidget* focus = form_->focusWidget();
    return std::string("key ") + name + (popup != nullptr ? " in the open menu" : "") +
           ", keyboard with " + (focus ? focus->objectName().toStdString() : "nothing");
  }

  std::string HideAndShow() {
    ++figures_.hideShows;
    const bool minimise = Chance(0.5);
    if (minimise) {
      form_->showMinimized();
      QCoreApplication::processEvents();
      form_->showNormal();
    } else {
      form_->hide();
      QCoreApplication::processEvents();
      form_->show();
    }
    Require(QTest::qWaitForWindowExposed(form_.get()), "the window did not come back");
    return minimise ? "minimise and restore" : "hide and show";
  }

  enum class Kind {
    Stick,
    Anywhere,
    Continue,
    Ok,
    Menu,
    MenuBar,
    OpenMenu,
    HideShow,
    DoubleClick,
    Key,
    NewGame,
    Exit
  };

  Kind Choose(Phase phase, bool menuOpen) {
    if (menuOpen && Chance(0.5)) return Chance(0.3) ? Kind::Key : Kind::OpenMenu;
    struct Weight {
      Kind kind;
      std::array<int, 4> byPhase;  // Set-up, Help shown, Play, Board full
    };
    static const Weight kWeights[] = {
        {Kind::Stick, {120, 100, 800, 500}}, {Kind::Anywhere, {150, 250, 60, 150}},
        {Kind::Continue, {350, 60, 15, 40}}, {Kind::Ok, {20, 350, 15, 40}},
        {Kind::Menu, {200, 150, 40, 100}},   {Kind::MenuBar, {60, 60, 25, 60}},
        {Kind::HideShow, {10, 10, 5, 20}},   {Kind::NewGame, {15, 15, 3, 80}},
        {Kind::Exit, {1, 1, 1, 3}},          {Kind::DoubleClick, {20, 20, 40, 40}},
        {Kind::Key, {120, 120, 40, 60}},
    };
    const auto column = static_cast<std::size_t>(phase);
    int total = 0;
    for (const Weight& w : kWeights) total += w.byPhase.at(column);
    int pick = Uniform(0, total - 1);
    for (const Weight& w : kWeights) {
      pick -= w.byPhase.at(column);
      if (pick < 0) return w.kind;
    }
    return Kind::Stick;
  }

  std::string Make(Kind kind, Phase phase) {
    switch (kind) {
      case Kind::Stick:
        return PressStick(phase == Phase::Play);
      case Kind::Anywhere:
        return PressAnywhere();
      case Kind::Continue:
        return ClickButton(continue_, "Continue");
      case Kind::Ok:
        return ClickButton(ok_, "OK");
      case Kind::Menu:
        return MenuCommand();
      case Kind::MenuBar: {
        const std::array<QAction*, 3> entries = {gameEntry_, op_, pomoc_};
        return ClickMenuBar(entries.at(static_cast<std::size_t>(Uniform(0, 2))));
      }
      case Kind::OpenMenu:
        return ClickOpenMenu();
      case Kind::HideShow:
        return HideAndShow();
      case Kind::DoubleClick:
        return PressStick(phase == Phase::Play, true);
      case Kind::Key:
        return Key();
      case Kind::NewGame:
        return RunGameCommand(newGame_);
      case Kind::Exit:
        return RunGameCommand(exit_);
    }
    return "";
  }

  void OneEvent() {
    const Phase before = PhaseShown();
    const bool menuOpen = QApplication::activePopupWidget() != nullptr;
    const bool boardTook = BoardTakesPresses();
    const auto sticksBefore = StickColours();
    const int beepsBefore = form_->beepCount();
    const int scoreBefore = game().Score(kBlue) + game().Score(kYellow);

    Kind kind = Choose(before, menuOpen);
    const bool over = before == Phase::Full ? eventsAfterFull_ >= extraAfterFull_
                                            : !playToTheEnd_ && eventsInGame_ >= cutAt_;
    if (over) kind = Chance(0.02) ? Kind::Exit : Kind::NewGame;

    press_.reset();
    violation_.clear();
    newGameRan_ = exitRan_ = helpRan_ = continueRan_ = okRan_ = false;
    ++figures_.events;
    ++eventsInGame_;
    if (before == Phase::Full) ++eventsAfterFull_;
    trail_.push_back("#" + std::to_string(figures_.events) + " [" + Name(before) + "] ");
    if (trail_.size() > 12) trail_.pop_front();
    trail_.back() += Make(kind, before);
    QCoreApplication::processEvents();

    if (exitRan_) {
      Require(!form_->isVisible(), "\"Exit\" left the window open");
      EndProgram();
      StartProgram();
      return;
    }
    Require(form_->isVisible(), "the window closed without \"Exit\"");
    if (newGameRan_) NewGameStarted();

    // What may change the sticks and the beeps: an accepted press, "Continue" (the computer
    // may move first) and "New game". A press through an open menu may be passed on to what
    // lies under it once the menu closes, so its effect is not foretold.
    const bool foretold = !menuOpen && press_.has_value() && press_->window == form_.get();
    const bool onStick = foretold && press_->onBoard && boardTook && press_->stick >= 0;
    const StickState pressedWas =
        onStick ? StateIn(sticksBefore, press_->stick) : StickState::Hidden;
    if (foretold || !press_.has_value()) {
      const bool move = onStick && pressedWas == StickState::Free;
      const bool refusal = onStick && !move;
      // A double-click is two presses on one stick: a move and then a refusal of the stick it
      // just drew, or two refusals.
      const bool twice = foretold && press_->doubleClick;
      const int refusals = !onStick ? 0 : twice ? (move ? 1 : 2) : (refusal ? 1 : 0);
      if (!move && !continueRan_ && !newGameRan_) {
        Require(StickColours() == sticksBefore, "the sticks changed without a move");
      }
      Require(form_->beepCount() == beepsBefore + refusals,
              refusals > 0 ? "a press on a drawn stick did not beep"
                           : "a beep without a refused press");
      if (move) {
        ++figures_.moves;
        const StickState now = game().sticks().GetStickState(press_->stick);
        Require(now == (AgainstComputer(*form_) ? StickState::Drawn : StickState::LastMove),
                "the pressed stick is not black against the computer, red against a person");
      }
      if (refusal) {
        ++figures_.refused;
        Require(game().Score(kBlue) + game().Score(kYellow) == scoreBefore,
                "a refused press changed a score");
      }
      if (press_.has_value() && press_->onBoard && !boardTook) ++figures_.idlePresses;
    }

    CheckAll();
    const Phase after = PhaseShown();
    if (!Taking(before) && Taking(after)) Require(continueRan_, "play began without \"Continue\"");
    if (continueRan_) {
      Require(before == Phase::SetUp, "\"Continue\" was clicked outside set-up");
      ++figures_.gamesPlayed;
    }
    if (Taking(before) && !Taking(after)) Require(newGameRan_, "play ended without \"New game\"");
    if (newGameRan_) Require(after == Phase::SetUp, "\"New game\" did not lead to set-up");
    if (before == Phase::SetUp && after == Phase::Help) Require(helpRan_, "help opened by itself");
    if (before == Phase::Help && after == Phase::SetUp) {
      Require(okRan_ || newGameRan_, "help closed without \"OK\" or \"New game\"");
    }
  }

  static StickState StateIn(const std::array<ColourWord, kSlotCount>& colours, int k) {
    const ColourWord c = colours.at(static_cast<std::size_t>(k));
    if (c == 1) return StickState::Hidden;
    if (c == kBlack) return StickState::Drawn;
    if (c == kRed) return StickState::LastMove;
    return StickState::Free;
  }

  std::mt19937_64 rng_;
  SeededRandom random_;
  const QRgb blueMiddle_;
  const QRgb yellowMiddle_;
  const QImage paper_;

  std::unique_ptr<Form1> form_;
  BoardBox* board_ = nullptr;
  HelpPanel* panel_ = nullptr;
  QPushButton* continue_ = nullptr;
  QPushButton* ok_ = nullptr;
  ImageBox* indicator_ = nullptr;
  std::array<PlainLabel*, 2> bodi_{};
  std::array<const QWidget*, 4> boardLabels_{};
  QAction* gameEntry_ = nullptr;
  QAction* op_ = nullptr;
  QAction* opponentEntry_ = nullptr;
  QAction* firstEntry_ = nullptr;
  QAction* newGame_ = nullptr;
  QAction* exit_ = nullptr;
  QAction* pomoc_ = nullptr;
  std::array<QAction*, 2> oki_{};
  std::array<QAction*, 3> wg_{};

  GameInvariants invariants_;
  int imageKey_ = -1;
  std::vector<Pixel> tokenCells_;
  std::array<int, 2> shown_{};
  std::set<std::pair<int, int>> painted_;
  std::string violation_;

  std::optional<Press> press_;
  bool newGameRan_ = false, exitRan_ = false, helpRan_ = false, continueRan_ = false,
       okRan_ = false;
  bool fullSeen_ = false;
  bool playToTheEnd_ = false;
  int cutAt_ = 0;
  int extraAfterFull_ = 0;
  int eventsInGame_ = 0;
  int eventsAfterFull_ = 0;

  Figures figures_;
  std::deque<std::string> trail_;
};

QtMessageHandler previousHandler = nullptr;

// The offscreen platform notes each menu opened and each window made that it cannot raise it,
// grab the keyboard for it or pass on its size hints; thousands of notes about the platform and
// none about the game, so they are left out of the test's log.
void LeaveOutPlatformNotes(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) {
    return;
  }
  previousHandler(type, context, message);
}

}  // namespace

class StormTest : public QObject {
  Q_OBJECT

 private slots:
  void stormOfEventsKeepsTheGameWhole();
};

void StormTest::stormOfEventsKeepsTheGameWhole() {
  const Settings settings = FromEnvironment();
  // First, so that even a crash can be played again.
  qInfo("storm: QUELT_STORM_SEED=%llu QUELT_STORM_EVENTS=%ld QUELT_STORM_GAMES=%ld",
        static_cast<unsigned long long>(settings.seed), settings.events, settings.games);
  Storm storm(settings.seed);
  previousHandler = qInstallMessageHandler(LeaveOutPlatformNotes);
  try {
    storm.Run(settings.events, settings.games);
    qInstallMessageHandler(previousHandler);
  } catch (const std::exception& e) {
    qInstallMessageHandler(previousHandler);
    const std::string message =
        std::string(e.what()) + "\n  after event " + std::to_string(storm.figures().events) +
        " of the storm; replay with QUELT_STORM_SEED=" + std::to_string(settings.seed) +
        " QUELT_STORM_EVENTS=" + std::to_string(settings.events) +
        " QUELT_STORM_GAMES=" + std::to_string(settings.games) + "\n  the last events:\n" +
        storm.Trail();
    QFAIL(message.c_str());
  }
  const Figures& f = storm.figures();
  qInfo("storm: seed %llu: %ld events, %ld games (%ld played, %ld full boards), %ld programs",
        static_cast<unsigned long long>(settings.seed), f.events, f.games, f.gamesPlayed,
        f.fullBoards, f.programs);
  qInfo(
      "storm: %ld presses delivered (%ld of them double-clicks): %ld moves, %ld refused, %ld on "
      "the board's place while it took none; %ld keys, %ld menu commands, %ld hide-and-shows",
      f.presses, f.doubleClicks, f.moves, f.refused, f.idlePresses, f.keys, f.menuCommands,
      f.hideShows);
  qInfo("storm: %ld rounds of checks after events, %ld checks while a move painted a token",
        f.eventChecks, f.paintChecks);
  std::string landed;
  for (const auto& [where, count] : f.landed) {
    landed += (landed.empty() ? "" : ", ") + where + " " + std::to_string(count);
  }
  qInfo("storm: presses landed on: %s", landed.c_str());
  QVERIFY(f.events >= settings.events && f.games >= settings.games);
}

}  // namespace quelt::ui::testing

QUELT_TEST_MAIN(quelt::ui::testing::StormTest)
#include "storm_test.moc"
