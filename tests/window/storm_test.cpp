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
// After every event the game's rules are checked on the game, and the window on what it shows
// of the game: the tokens read back from the board's picture are the claimed cells, each in its
// claimer's colour, and a claimed cell keeps its claimer; a move claims for the player who made
// it, and only against the computer for anyone else; each phase shows its controls as the
// game's phase questions say, the check marks are the game's options, and the keyboard is only
// ever with the shown, uncovered control that the phase gives it.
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
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game_invariants.h"
#include "game_state.h"
#include "ui_test_support.h"
#include "window/help_panel.h"

namespace quelt::window::testing {

namespace {

using quelt::testing::GameInvariants;
using quelt::testing::GameState;
using quelt::testing::SeededRandom;
using quelt::testing::StateOf;

// Who claimed each cell, row by row.
using Claims = std::array<std::optional<Player>, kGridSize * kGridSize>;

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
  long games = 0;        // new games, each start-up included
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
  long tokenReads = 0;                 // board pictures read back for their tokens
  std::map<std::string, long> landed;  // where the presses landed
};

std::string At(QPoint p) {
  return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

std::string CellName(Cell cell) {
  return "cell (" + std::to_string(cell.row) + ", " + std::to_string(cell.column) + ")";
}

std::size_t CellIndex(Cell cell) {
  return static_cast<std::size_t>(kGridSize * cell.row + cell.column);
}

// A press about to be delivered, with where it lands as the window stands before it.
struct Press {
  QWidget* window = nullptr;  // the top-level window that receives it
  QPoint at;                  // in that window's pixels
  Qt::MouseButton button = Qt::LeftButton;
  Qt::KeyboardModifiers mods;
  std::string landing;
  bool doubleClick = false;
  bool onBoard = false;  // on the board or a windowless control on it
  int stick = -1;        // the stick under it, when on the board
};

class Storm {
 public:
  explicit Storm(std::uint64_t seed)
      : rng_(seed),
        random_(static_cast<std::uint32_t>(rng_())),
        tokenMiddles_({Middle("blue"), Middle("yellow")}),
        paper_(PictureImage("paper.png")) {}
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
    window_.reset();
    window_ = std::make_unique<FormWithGame>(beep_, random_);
    form_ = window_->form.get();
    Form1& form = *form_;
    board_ = Find<BoardView>(form, names::kBoard);
    panel_ = Find<HelpPanel>(form, names::kHelpPanel);
    helpText_ = Find<QWidget>(form, names::kHelpText);
    continue_ = Find<QPushButton>(form, names::kContinueButton);
    ok_ = Find<QPushButton>(form, names::kHelpOkButton);
    indicator_ = Find<ImageBox>(form, names::kTurnIndicator);
    for (std::size_t i = 0; i < 2; ++i) {
      scoreLabels_.at(i) = Find<PlainLabel>(form, names::kScoreLabels.at(i));
    }
    boardLabels_ = {Find<QWidget>(form, names::kBlueHeading),
                    Find<QWidget>(form, names::kYellowHeading), scoreLabels_.at(0),
                    scoreLabels_.at(1)};
    gameEntry_ = Find<QMenu>(form, names::kGameMenu)->menuAction();
    optionsEntry_ = Find<QMenu>(form, names::kOptionsMenu)->menuAction();
    opponentEntry_ = Find<QMenu>(form, names::kOpponentMenu)->menuAction();
    firstEntry_ = Find<QMenu>(form, names::kFirstPlayerMenu)->menuAction();
    newGame_ = Item(form, names::kGameItems.at(0));
    exit_ = Item(form, names::kGameItems.at(1));
    helpItem_ = Item(form, names::kHelpItem);
    opponentItems_ = {Item(form, names::kOpponentItems.at(0)),
                      Item(form, names::kOpponentItems.at(1))};
    firstPlayerItems_ = {Item(form, names::kFirstPlayerItems.at(0)),
                         Item(form, names::kFirstPlayerItems.at(1)),
                         Item(form, names::kFirstPlayerItems.at(2))};

    QObject::connect(newGame_, &QAction::triggered, [this] { newGameRan_ = true; });
    QObject::connect(exit_, &QAction::triggered, [this] { exitRan_ = true; });
    QObject::connect(helpItem_, &QAction::triggered, [this] { helpRan_ = true; });
    QObject::connect(continue_, &QPushButton::clicked, [this] { continueRan_ = true; });
    QObject::connect(ok_, &QPushButton::clicked, [this] { okRan_ = true; });
    for (QAction* a : {newGame_, exit_, helpItem_, opponentItems_.at(0), opponentItems_.at(1),
                       firstPlayerItems_.at(0), firstPlayerItems_.at(1), firstPlayerItems_.at(2)}) {
      QObject::connect(a, &QAction::triggered, [this] { ++figures_.menuCommands; });
    }

    form.show();
    Require(QTest::qWaitForWindowExposed(&form), "the window was never exposed");
    if (form.devicePixelRatioF() != 1.0)
      qFatal("the storm reads pixels: run it at QT_SCALE_FACTOR=1");
    ++figures_.programs;
    invariants_ = GameInvariants{};
    tokensRead_.reset();  // a new window paints its board afresh
    NewGameStarted();
    CheckAll();
  }

  void EndProgram() {
    ClosePopups();
    window_.reset();
    form_ = nullptr;
    QCoreApplication::processEvents();
  }

  static void ClosePopups() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  void NewGameStarted() {
    ++figures_.games;
    invariants_.NewGame(game());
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

  const Game& game() const { return *window_->game; }

  bool BoardTakesPresses() const {
    return form_->isVisible() && !form_->isMinimized() && board_->isVisible() &&
           board_->isEnabled();
  }

  // The tokens as the board's picture shows them: the middle pixel of each cell's token place
  // is Blue's cyan, Yellow's yellow, or the bare paper, and it must be the claimer's colour, or
  // the paper where no one claimed the cell. The picture is drawn from the claims alone, so it
  // is read again only when they changed.
  void CheckTokensShown() {
    const Claims claims = StateOf(game()).claimed;
    if (tokensRead_ == claims) return;
    ++figures_.tokenReads;
    // The board alone, without the labels and the turn indicator that lie on it.
    QImage pixels(board_->size(), QImage::Format_RGB32);
    board_->render(&pixels, QPoint(), QRegion(), QWidget::RenderFlags());
    std::array<int, 2> shown{};
    for (int row = 0; row < kGridSize; ++row) {
      for (int column = 0; column < kGridSize; ++column) {
        const Cell cell{row, column};
        const QPoint middle = TokenPosition(cell) + QPoint(10, 10);
        const QRgb c = pixels.pixel(BoardView::BoardToWidget(middle)) & 0xFFFFFF;
        std::optional<Player> token;
        if (c == tokenMiddles_.at(0)) token = Player::Blue;
        if (c == tokenMiddles_.at(1)) token = Player::Yellow;
        if (!token && c != (paper_.pixel(middle) & 0xFFFFFF)) {
          Fail(CellName(cell) + " shows neither a token nor the paper");
        }
        if (token) ++shown.at(static_cast<std::size_t>(*token));
        const std::optional<Player> owner = claims.at(CellIndex(cell));
        if (token != owner) {
          Fail(CellName(cell) + (owner ? " is claimed" : " is unclaimed") + " but shows " +
               (!token                   ? "the paper"
                : *token == Player::Blue ? "Blue's token"
                                         : "Yellow's token"));
        }
      }
    }
    Require(shown.at(0) == game().Score(Player::Blue), "Blue's score is not the cyan tokens shown");
    Require(shown.at(1) == game().Score(Player::Yellow),
            "Yellow's score is not the yellow tokens shown");
    tokensRead_ = claims;
  }

  // Every control as the game's state and phase want it, and before "Continue" the fresh board.
  void CheckControlsShown() const {
    const std::string fault = WindowFault(*form_);
    if (!fault.empty()) Fail(fault);
    const Game& g = game();
    if (g.phase() != Phase::Play) {
      Require(g.Score(Player::Blue) == 0 && g.Score(Player::Yellow) == 0,
              "scores before \"Continue\"");
      Require(g.sticks() == quelt::testing::FreshBoard(),
              "the board is not fresh before \"Continue\"");
    }
  }

  // Everything that must hold between two events.
  void CheckAll() {
    ++figures_.eventChecks;
    invariants_.Check(game());
    CheckTokensShown();
    CheckControlsShown();
    if (game().BoardFull() && !fullSeen_) {
      fullSeen_ = true;
      ++figures_.fullBoards;
    }
  }

  // No claim changes hands within a game. Where the event is foretold (see OneEvent), a cell
  // is claimed only by a move or by the computer's turn after "Continue": the cells that the
  // stick drawn closed go to the player who drew it, and any other cell only to the computer.
  void CheckClaims(const GameState& before, Player mover, bool foretold, int movedStick) const {
    const Claims after = StateOf(game()).claimed;
    std::array<bool, kGridSize * kGridSize> closedByStick{};
    if (movedStick >= 0) {
      for (const NeighbourCell& n : CellsBeside(movedStick)) {
        const bool onGrid = n.cell.row >= 0 && n.cell.row < kGridSize && n.cell.column >= 0 &&
                            n.cell.column < kGridSize;
        if (!onGrid || !OnBoard(before.sticks, n.cell)) continue;
        bool closes = true;
        for (StickIndex side : n.otherSides) {
          closes = closes && before.sticks.GetStickState(side) != StickState::Free;
        }
        closedByStick.at(CellIndex(n.cell)) = closes;
      }
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
      const Cell cell{static_cast<int>(i) / kGridSize, static_cast<int>(i) % kGridSize};
      if (before.claimed.at(i)) {
        if (after.at(i) != before.claimed.at(i)) Fail(CellName(cell) + " changed hands");
        continue;
      }
      if (!after.at(i) || !foretold) continue;
      if (closedByStick.at(i)) {
        if (*after.at(i) != mover) Fail("a token of the player not moving in " + CellName(cell));
      } else if (movedStick < 0 && !continueRan_) {
        Fail(CellName(cell) + " was claimed without a move");
      } else if (before.opponent != Opponent::Computer || *after.at(i) != Player::Yellow) {
        Fail(CellName(cell) + " was claimed away from the stick drawn, not by the computer");
      }
    }
  }

  // ---- Making events ----

  // Where a press at a pixel of the window lands, as the window system would deliver it.
  Press Aim(QPoint at) const {
    Press p;
    p.window = form_;
    p.at = at;
    QWidget* w = form_->childAt(at);
    if (w == nullptr) {
      p.landing = "window frame";
    } else if (w == form_->menuBar() || form_->menuBar()->isAncestorOf(w)) {
      p.landing = "menu bar";
    } else if (w == board_ || board_->isAncestorOf(w)) {
      p.onBoard = true;
      const QPoint inBoard = board_->mapFrom(form_, at);
      p.stick = StickShownAt(game(), inBoard - BoardView::BoardToWidget(QPoint(0, 0)));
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
      const QPoint inPanel = panel_->mapFrom(form_, at);
      p.landing = helpText_->geometry().contains(inPanel) ? "help text" : "help panel";
      if (Find<QWidget>(*form_, names::kLogo)->geometry().contains(inPanel)) p.landing = "logo";
    } else {
      p.landing = "window background";
    }
    return p;
  }

  Press AimInClient(QPoint clientPixel) const {
    return Aim(Client(*form_)->mapTo(form_, clientPixel));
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
      if (p.window == form_) {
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
        if (game().sticks().GetStickState(i) != StickState::Hidden) sticks.push_back(i);
      }
    }
    const int k =
        sticks.at(static_cast<std::size_t>(Uniform(0, static_cast<int>(sticks.size()) - 1)));
    // Only 345 x 345 of the board's inner area shows.
    const QRect rect = StickRect(k) & QRect(0, 0, 345, 345);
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
    Press p = Aim(bar->mapTo(form_, Inside(bar->actionGeometry(entry))));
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
        {opponentItems_.at(0), {optionsEntry_, opponentEntry_}},
        {opponentItems_.at(1), {optionsEntry_, opponentEntry_}},
        {firstPlayerItems_.at(0), {optionsEntry_, firstEntry_}},
        {firstPlayerItems_.at(1), {optionsEntry_, firstEntry_}},
        {firstPlayerItems_.at(2), {optionsEntry_, firstEntry_}},
        {helpItem_, {}},
    }};
    const Command& c = commands.at(static_cast<std::size_t>(Uniform(0, 5)));
    bool reachable = c.item->isEnabled();
    for (QAction* a : c.above) reachable = reachable && a->isEnabled();
    const std::string name = c.item->objectName().toStdString();
    if (!reachable)
      return ClickMenuBar(c.above.empty() ? c.item : c.above.front()) + " for " + name;
    if (c.item == helpItem_ && Chance(0.5)) return ClickMenuBar(helpItem_);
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
    return std::string("key ") + name + (popup != nullptr ? " in the open menu" : "") +
           ", keyboard with " + ControlName(form_->focusWidget());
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
    Require(QTest::qWaitForWindowExposed(form_), "the window did not come back");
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

  Kind Choose(Stage stage, bool menuOpen) {
    if (menuOpen && Chance(0.5)) return Chance(0.3) ? Kind::Key : Kind::OpenMenu;
    struct Weight {
      Kind kind;
      std::array<int, 4> byStage;  // Set-up, Help shown, Play, Board full
    };
    static const Weight kWeights[] = {
        {Kind::Stick, {120, 100, 800, 500}}, {Kind::Anywhere, {150, 250, 60, 150}},
        {Kind::Continue, {350, 60, 15, 40}}, {Kind::Ok, {20, 350, 15, 40}},
        {Kind::Menu, {200, 150, 40, 100}},   {Kind::MenuBar, {60, 60, 25, 60}},
        {Kind::HideShow, {10, 10, 5, 20}},   {Kind::NewGame, {15, 15, 3, 80}},
        {Kind::Exit, {1, 1, 1, 3}},          {Kind::DoubleClick, {20, 20, 40, 40}},
        {Kind::Key, {120, 120, 40, 60}},
    };
    const auto column = static_cast<std::size_t>(stage);
    int total = 0;
    for (const Weight& w : kWeights) total += w.byStage.at(column);
    int pick = Uniform(0, total - 1);
    for (const Weight& w : kWeights) {
      pick -= w.byStage.at(column);
      if (pick < 0) return w.kind;
    }
    return Kind::Stick;
  }

  std::string Make(Kind kind, Stage stage) {
    switch (kind) {
      case Kind::Stick:
        return PressStick(stage == Stage::Play);
      case Kind::Anywhere:
        return PressAnywhere();
      case Kind::Continue:
        return ClickButton(continue_, "Continue");
      case Kind::Ok:
        return ClickButton(ok_, "OK");
      case Kind::Menu:
        return MenuCommand();
      case Kind::MenuBar: {
        const std::array<QAction*, 3> entries = {gameEntry_, optionsEntry_, helpItem_};
        return ClickMenuBar(entries.at(static_cast<std::size_t>(Uniform(0, 2))));
      }
      case Kind::OpenMenu:
        return ClickOpenMenu();
      case Kind::HideShow:
        return HideAndShow();
      case Kind::DoubleClick:
        return PressStick(stage == Stage::Play, true);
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
    const Stage before = StageOf(game());
    const bool menuOpen = QApplication::activePopupWidget() != nullptr;
    const bool boardTook = BoardTakesPresses();
    const GameState stateBefore = StateOf(game());
    const int beepsBefore = beep_.count;

    Kind kind = Choose(before, menuOpen);
    const bool over = before == Stage::Full ? eventsAfterFull_ >= extraAfterFull_
                                            : !playToTheEnd_ && eventsInGame_ >= cutAt_;
    if (over) kind = Chance(0.02) ? Kind::Exit : Kind::NewGame;

    press_.reset();
    newGameRan_ = exitRan_ = helpRan_ = continueRan_ = okRan_ = false;
    ++figures_.events;
    ++eventsInGame_;
    if (before == Stage::Full) ++eventsAfterFull_;
    trail_.push_back("#" + std::to_string(figures_.events) + " [" + StageName(before) + "] ");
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
    const bool throughMenu = menuOpen && press_.has_value();
    const bool foretold = !throughMenu && (!press_.has_value() || press_->window == form_);
    const bool onStick =
        foretold && press_.has_value() && press_->onBoard && boardTook && press_->stick >= 0;
    const StickState pressedWas =
        onStick ? stateBefore.sticks.GetStickState(press_->stick) : StickState::Hidden;
    const bool move = onStick && pressedWas == StickState::Free;
    if (foretold) {
      const bool refusal = onStick && !move;
      // A double-click is two presses on one stick: a move and then a refusal of the stick it
      // just drew, or two refusals.
      const bool twice = onStick && press_->doubleClick;
      const int refusals = !onStick ? 0 : twice ? (move ? 1 : 2) : (refusal ? 1 : 0);
      if (!move && !continueRan_ && !newGameRan_) {
        Require(game().sticks() == stateBefore.sticks, "the sticks changed without a move");
      }
      Require(beep_.count == beepsBefore + refusals, refusals > 0
                                                         ? "a press on a drawn stick did not beep"
                                                         : "a beep without a refused press");
      if (move) {
        ++figures_.moves;
        const StickState now = game().sticks().GetStickState(press_->stick);
        Require(now == (AgainstComputer(*form_) ? StickState::Drawn : StickState::LastMove),
                "the pressed stick is not black against the computer, red against a person");
      }
      if (refusal) {
        ++figures_.refused;
        Require(game().Score(Player::Blue) + game().Score(Player::Yellow) ==
                    stateBefore.scores.at(0) + stateBefore.scores.at(1),
                "a refused press changed a score");
      }
      if (press_.has_value() && press_->onBoard && !boardTook) ++figures_.idlePresses;
    }
    if (!newGameRan_) {
      CheckClaims(stateBefore, stateBefore.toMove, foretold, move ? press_->stick : -1);
    }

    CheckAll();
    const Stage after = StageOf(game());
    const bool playedBefore = stateBefore.phase == Phase::Play;
    const bool playsNow = game().phase() == Phase::Play;
    if (!playedBefore && playsNow) Require(continueRan_, "play began without \"Continue\"");
    if (continueRan_) {
      Require(before == Stage::SetUp, "\"Continue\" was clicked outside set-up");
      ++figures_.gamesPlayed;
    }
    if (playedBefore && !playsNow) Require(newGameRan_, "play ended without \"New game\"");
    if (newGameRan_) Require(after == Stage::SetUp, "\"New game\" did not lead to set-up");
    if (before == Stage::SetUp && after == Stage::Help) Require(helpRan_, "help opened by itself");
    if (before == Stage::Help && after == Stage::SetUp) {
      Require(okRan_ || newGameRan_, "help closed without \"OK\" or \"New game\"");
    }
  }

  std::mt19937_64 rng_;
  SeededRandom random_;
  const std::array<QRgb, 2> tokenMiddles_;  // by player
  const QImage paper_;

  RecordingBeep beep_;
  std::unique_ptr<FormWithGame> window_;
  Form1* form_ = nullptr;
  BoardView* board_ = nullptr;
  HelpPanel* panel_ = nullptr;
  QWidget* helpText_ = nullptr;
  QPushButton* continue_ = nullptr;
  QPushButton* ok_ = nullptr;
  ImageBox* indicator_ = nullptr;
  std::array<PlainLabel*, 2> scoreLabels_{};
  std::array<const QWidget*, 4> boardLabels_{};
  QAction* gameEntry_ = nullptr;
  QAction* optionsEntry_ = nullptr;
  QAction* opponentEntry_ = nullptr;
  QAction* firstEntry_ = nullptr;
  QAction* newGame_ = nullptr;
  QAction* exit_ = nullptr;
  QAction* helpItem_ = nullptr;
  std::array<QAction*, 2> opponentItems_{};
  std::array<QAction*, 3> firstPlayerItems_{};

  GameInvariants invariants_;
  std::optional<Claims> tokensRead_;  // the claims the board's picture last showed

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
  qInfo("storm: %ld rounds of checks after events, %ld board pictures read for their tokens",
        f.eventChecks, f.tokenReads);
  std::string landed;
  for (const auto& [where, count] : f.landed) {
    landed += (landed.empty() ? "" : ", ") + where + " " + std::to_string(count);
  }
  qInfo("storm: presses landed on: %s", landed.c_str());
  QVERIFY(f.events >= settings.events && f.games >= settings.games);
}

}  // namespace quelt::window::testing

QUELT_TEST_MAIN(quelt::window::testing::StormTest)
#include "storm_test.moc"
