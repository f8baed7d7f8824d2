// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "window/form1.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>

#include "window/accessibility.h"
#include "window/board_view.h"
#include "window/control_names.h"
#include "window/controls.h"
#include "window/help_panel.h"
#include "window/menu_bar_style.h"
#include "window/title_bar.h"

namespace quelt::window {

namespace {

const QColor kLabelBlue(0, 0, 255);

QAction* NamedAction(QMenu* menu, const char* caption, const char* name) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QLatin1String(name));
  return action;
}

QMenu* NamedMenu(QMenu* parent, const char* caption, const char* name) {
  QMenu* menu = parent->addMenu(QString::fromLatin1(caption));
  menu->setObjectName(QLatin1String(name));
  return menu;
}

std::size_t Index(Player player) { return static_cast<std::size_t>(player); }

}  // namespace

Form1::Form1(Game& game, Beep& beep) : game_(game), beep_(beep) {
  game_.SetObserver(this);
  InstallAccessibleControls();
  BuildControls();
  BuildMenus();
  // The load event: a new game, before the window is first shown.
  Form_Load();
}

Form1::~Form1() { game_.SetObserver(nullptr); }

const Picture& Form1::TokenPicture(Player player) const { return tokens_.at(Index(player)); }

void Form1::BuildControls() {
  setObjectName(QLatin1String(names::kWindow));
  setWindowTitle(QStringLiteral("Quelt v1.00"));
  // A title bar with the window menu, minimise and close, and no maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  QIcon icon;
  icon.addFile(PicturePath(QStringLiteral("icon.png")));
  icon.addFile(PicturePath(QStringLiteral("icon_128.png")));
  setWindowIcon(icon);

  // The pointing hand, its fingertip on the hot spot, set once on the window: no control sets
  // a pointer of its own, so it shows over the board, the buttons and the help panel alike.
  setCursor(QCursor(Picture(QStringLiteral("cursor.png")).ForRatio(devicePixelRatioF()), 0, 0));

  client_ = new QWidget(this);
  client_->setObjectName(QLatin1String(names::kClientArea));
  client_->setFixedSize(kClientWidth, kClientHeight);
  QPalette black = client_->palette();
  black.setColor(QPalette::Window, Qt::black);
  client_->setPalette(black);
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);
  // The window is exactly as large as the menu bar and the client area; it cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Created bottom first: the board, "Continue" above it, the help panel on top of both.
  boardView_ = new BoardView(game_, paper_, {&tokens_.at(0), &tokens_.at(1)}, client_);
  boardView_->setObjectName(QLatin1String(names::kBoard));

  struct LabelDesign {
    const char* name;
    int left, top, width, height;
    const char* text;
    Qt::Alignment alignment;
    PlainLabel** holder;      // where the window keeps the label, if it changes
    const char* description;  // what a screen reader says the label is, if the text does not
  };
  for (const LabelDesign& d : {
           LabelDesign{names::kBlueHeading, 8, 8, 33, 17, "Blue", Qt::AlignLeft, nullptr, ""},
           LabelDesign{names::kYellowHeading, 288, 8, 57, 17, "Yellow", Qt::AlignLeft, nullptr, ""},
           LabelDesign{names::kScoreLabels.at(0), 8, 40, 33, 17, "0", Qt::AlignLeft,
                       &scoreLabels_.at(0), "Blue's score"},
           LabelDesign{names::kScoreLabels.at(1), 304, 40, 33, 17, "0", Qt::AlignRight,
                       &scoreLabels_.at(1), "Yellow's score"},
       }) {
    auto* label = new PlainLabel(QLatin1String(d.name), boardView_);
    label->setGeometry(
        QRect(BoardView::BoardToWidget(QPoint(d.left, d.top)), QSize(d.width, d.height)));
    label->setFont(SansFont(13));
    label->setColour(kLabelBlue);
    label->setAlignment(d.alignment);
    label->setText(QString::fromLatin1(d.text));
    label->setAccessibleDescription(QString::fromLatin1(d.description));
    if (d.holder != nullptr) *d.holder = label;
  }

  turnIndicator_ = new ImageBox(QLatin1String(names::kTurnIndicator), boardView_);
  turnIndicator_->setGeometry(QRect(BoardView::BoardToWidget(QPoint(312, 312)), QSize(20, 20)));

  continueButton_ = new QPushButton(QStringLiteral("Continue"), client_);
  continueButton_->setObjectName(QLatin1String(names::kContinueButton));
  continueButton_->setGeometry(136, 152, 81, 25);
  continueButton_->setFont(SansFont(11));
  continueButton_->setAutoDefault(false);
  connect(continueButton_, &QPushButton::clicked, this, [this] { Command2_Click(); });

  helpPanel_ = new HelpPanel(wood_, logo_, client_);
  connect(helpPanel_->okButton(), &QPushButton::clicked, this, [this] { Command1_Click(); });

  connect(boardView_, &BoardView::stickPressed, this, &Form1::slika_MouseDown);
}

void Form1::BuildMenus() {
  QMenuBar* bar = menuBar();
  // The menu bar stays in the window, also on desktops that gather menus in a panel, so the
  // window keeps its size and layout everywhere.
  bar->setNativeMenuBar(false);
  auto* barStyle = new MenuBarStyle;
  barStyle->setParent(bar);
  bar->setStyle(barStyle);

  QMenu* gameMenu = bar->addMenu(QStringLiteral("Game"));
  gameMenu->setObjectName(QLatin1String(names::kGameMenu));
  QAction* newGame = NamedAction(gameMenu, "New game", names::kGameItems.at(0));
  QAction* exit = NamedAction(gameMenu, "Exit", names::kGameItems.at(1));

  optionsMenu_ = bar->addMenu(QStringLiteral("Options"));
  optionsMenu_->setObjectName(QLatin1String(names::kOptionsMenu));
  QMenu* opponentMenu = NamedMenu(optionsMenu_, "Your opponent", names::kOpponentMenu);
  opponentItems_ = {NamedAction(opponentMenu, "Human", names::kOpponentItems.at(0)),
                    NamedAction(opponentMenu, "Computer", names::kOpponentItems.at(1))};
  QMenu* firstPlayerMenu = NamedMenu(optionsMenu_, "Who goes first", names::kFirstPlayerMenu);
  firstPlayerItems_ = {
      NamedAction(firstPlayerMenu, "Blue player", names::kFirstPlayerItems.at(0)),
      NamedAction(firstPlayerMenu, "Yellow player", names::kFirstPlayerItems.at(1)),
      NamedAction(firstPlayerMenu, "Random", names::kFirstPlayerItems.at(2))};

  // "Help" is a command on the menu bar itself, with no submenu.
  helpItem_ = bar->addAction(QStringLiteral("Help"));
  helpItem_->setObjectName(QLatin1String(names::kHelpItem));

  // The options show check marks, set from the game's options. The items are not put in an
  // exclusive Qt group, which would draw them as radio buttons; Qt toggles a clicked item's mark
  // first, and the window then sets every mark from the game again.
  connect(newGame, &QAction::triggered, this, [this] { menu_Click(0); });
  connect(exit, &QAction::triggered, this, [this] { menu_Click(1); });
  for (int i = 0; i < 2; ++i) {
    opponentItems_.at(static_cast<std::size_t>(i))->setCheckable(true);
    connect(opponentItems_.at(static_cast<std::size_t>(i)), &QAction::triggered, this,
            [this, i] { oki_Click(i); });
  }
  for (int i = 0; i < 3; ++i) {
    firstPlayerItems_.at(static_cast<std::size_t>(i))->setCheckable(true);
    connect(firstPlayerItems_.at(static_cast<std::size_t>(i)), &QAction::triggered, this,
            [this, i] { wg_Click(i); });
  }
  connect(helpItem_, &QAction::triggered, this, [this] { pomoc_Click(); });
}

void Form1::DrawTitleBar() {
  // No frame from the toolkit. The buttons are the title bar's own: with any button hint among
  // the window's flags the toolkit would drop the frameless one again.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  auto* titleBar = new TitleBar(this);
  // The menu bar and the client area sit below it, where they are under any other title bar.
  setContentsMargins(0, titleBar->sizeHint().height(), 0, 0);
}

void Form1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The window has one size and offers no maximise; a desktop that maximises it or fills the
  // screen with it all the same gets it back as it was.
  const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (event->type() == QEvent::WindowStateChange && (windowState() & large)) {
    setWindowState(windowState() & ~large);
  }
}

// ---- The event handlers ----
//
// A handler reached when the phase does not offer its command, from anywhere (a screen reader,
// voice control, a test), does nothing, as a click on a greyed item does nothing.

void Form1::Form_Load() { game_.NewGame(); }

void Form1::Command2_Click() {
  if (game_.CanStartPlay()) game_.StartPlay();
}

void Form1::slika_MouseDown(int Index) {
  if (game_.TakesPresses()) game_.DrawStick(Index);
}

void Form1::menu_Click(int Index) {
  // "New game" exactly as at start-up; "Exit" closes the only window, which ends the program,
  // asking nothing and saving nothing.
  if (Index == 0) {
    game_.NewGame();
  } else {
    close();
  }
}

void Form1::oki_Click(int Index) {
  const Opponent opponent = std::array{Opponent::Human, Opponent::Computer}.at(Index);
  if (!game_.CanChooseOptions()) {
    ShowOptions();  // Qt has already toggled the item's mark
    return;
  }
  game_.ChooseOption(opponent);
}

void Form1::wg_Click(int Index) {
  const FirstPlayer first =
      std::array{FirstPlayer::Blue, FirstPlayer::Yellow, FirstPlayer::Random}.at(Index);
  if (!game_.CanChooseOptions()) {
    ShowOptions();
    return;
  }
  game_.ChooseOption(first);
}

void Form1::pomoc_Click() {
  if (game_.CanShowHelp()) game_.ShowHelp();
}

void Form1::Command1_Click() {
  if (game_.CanCloseHelp()) game_.CloseHelp();
}

// ---- What the game tells its window ----

void Form1::ShowOptions() {
  for (std::size_t i = 0; i < opponentItems_.size(); ++i) {
    opponentItems_.at(i)->setChecked(i == static_cast<std::size_t>(game_.opponent()));
  }
  for (std::size_t i = 0; i < firstPlayerItems_.size(); ++i) {
    firstPlayerItems_.at(i)->setChecked(i == static_cast<std::size_t>(game_.firstPlayer()));
  }
}

void Form1::PressRefused() { beep_.Sound(); }

void Form1::StateChanged() {
  const Phase phase = game_.phase();

  // The board takes presses only in play, and the help panel hides it.
  boardView_->setVisible(phase != Phase::HelpShown);
  boardView_->setEnabled(game_.TakesPresses());
  boardView_->ShowState();
  for (Player p : {Player::Blue, Player::Yellow}) {
    scoreLabels_.at(Index(p))->setText(QString::number(game_.Score(p)));
  }
  turnIndicator_->setPicture(TokenPicture(game_.PlayerToMove()));
  turnIndicator_->setVisible(phase == Phase::Play);
  // Qt tells a screen reader when the name changes, so the turn is announced when it passes.
  const QString toMove = game_.PlayerToMove() == Player::Blue ? QStringLiteral("Blue to move")
                                                              : QStringLiteral("Yellow to move");
  if (turnIndicator_->accessibleName() != toMove) turnIndicator_->setAccessibleName(toMove);

  // "Continue" stays until play starts; while the help panel covers it, it cannot be pressed.
  // A hidden button is disabled as well, so that nothing, a screen reader included, can press
  // it; hidden, it looks no different.
  continueButton_->setVisible(phase != Phase::Play);
  continueButton_->setEnabled(game_.CanStartPlay());
  helpPanel_->setVisible(phase == Phase::HelpShown);
  helpPanel_->okButton()->setEnabled(game_.CanCloseHelp());

  helpItem_->setEnabled(game_.CanShowHelp());
  optionsMenu_->menuAction()->setEnabled(game_.CanChooseOptions());
  ShowOptions();

  // The keyboard: "Continue" has it in Set-up, so Space presses it as a click would; the
  // panel's "OK" while help shows; in play no control has it, so no key does anything.
  QPushButton* const okButton = helpPanel_->okButton();
  switch (phase) {
    case Phase::SetUp:
      continueButton_->setFocus(Qt::OtherFocusReason);
      break;
    case Phase::HelpShown:
      okButton->setFocus(Qt::OtherFocusReason);
      break;
    case Phase::Play:
      continueButton_->clearFocus();
      okButton->clearFocus();
      break;
  }
}

}  // namespace quelt::window
