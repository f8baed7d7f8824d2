// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "ui/form1.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>

#include "ui/board_box.h"
#include "ui/controls.h"
#include "ui/help_panel.h"
#include "ui/menu_bar_style.h"
#include "ui/pictures.h"

namespace quelt::ui {

const char* const kWelcomeText =
    "  Welcome to Quelt, game programmed by Zemvarik in 2004. Your goal is to get more fields "
    "than your  opponent (computer or human).";
const char* const kRuleText =
    "If you click on green stick it becomes black. If you surround a field by the non green "
    "sticks it becomes yours and you have one more turn.";
const char* const kClosingText = "  Good luck. Have a fun.";

namespace {

const QColor kLabelBlue(0, 0, 255);

// A control's design place in twips (15 to the pixel) inside a container with a sunken edge.
QRect DesignRect(int left, int top, int width, int height) {
  return QRect(kSunkenEdge + left / 15, kSunkenEdge + top / 15, width / 15, height / 15);
}

QAction* NamedAction(QMenu* menu, const char* caption, const QString& name) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(name);
  return action;
}

QString Indexed(const char* array, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

}  // namespace

Form1::Form1() : Form1(static_cast<RandomSource*>(nullptr)) {}

Form1::Form1(RandomSource& random) : Form1(&random) {}

Form1::Form1(RandomSource* injected)
    : ownRandom_(injected == nullptr ? std::make_unique<TimeSeededRandom>() : nullptr),
      game_(*this, injected == nullptr ? *ownRandom_ : *injected) {
  BuildControls();
  BuildMenus();
  // The load event: the new-game sequence runs before the window is first shown.
  Form_Load();
}

Form1::~Form1() = default;

void Form1::BuildControls() {
  setObjectName(QStringLiteral("Form1"));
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
  client_->setObjectName(QStringLiteral("client"));
  client_->setFixedSize(kClientWidth, kClientHeight);
  QPalette black = client_->palette();
  black.setColor(QPalette::Window, Qt::black);
  client_->setPalette(black);
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);
  // The window is exactly as large as the menu bar and the client area; it cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Created bottom first: the board, then "Continue" above it. The help panel goes on top when
  // the new-game sequence moves it into the window.
  picture1_ = new BoardBox(game_.sticks(), client_);

  label2_ = new PlainLabel(QStringLiteral("Label2"), picture1_);
  label3_ = new PlainLabel(QStringLiteral("Label3"), picture1_);
  bodi_.at(0) = new PlainLabel(Indexed("bodi", 0), picture1_);
  bodi_.at(1) = new PlainLabel(Indexed("bodi", 1), picture1_);
  struct LabelDesign {
    PlainLabel* label;
    int left, top, width, height;
    const char* text;
    Qt::Alignment alignment;
  };
  for (const LabelDesign& d : {
           LabelDesign{label2_, 8, 8, 33, 17, "Blue", Qt::AlignLeft},
           LabelDesign{label3_, 288, 8, 57, 17, "Yellow", Qt::AlignLeft},
           LabelDesign{bodi_.at(0), 8, 40, 33, 17, "0", Qt::AlignLeft},
           LabelDesign{bodi_.at(1), 304, 40, 33, 17, "0", Qt::AlignRight},
       }) {
    d.label->setGeometry(
        QRect(BoardBox::BoardToWidget(QPoint(d.left, d.top)), QSize(d.width, d.height)));
    d.label->setFont(SansFont(13));
    d.label->setColour(kLabelBlue);
    d.label->setAlignment(d.alignment);
    d.label->setText(QString::fromLatin1(d.text));
  }

  image2_ = new ImageBox(QStringLiteral("Image2"), picture1_);
  image2_->setGeometry(QRect(BoardBox::BoardToWidget(QPoint(312, 312)), QSize(20, 20)));
  image2_->setPicture(ikona(0));

  command2_ = new QPushButton(QStringLiteral("Continue"), client_);
  command2_->setObjectName(QStringLiteral("Command2"));
  command2_->setGeometry(136, 152, 81, 25);
  command2_->setFont(SansFont(11));
  command2_->setAutoDefault(false);
  connect(command2_, &QPushButton::clicked, this, [this] { Command2_Click(); });

  // In the design the help panel lies inside the board box at (152, 8), 145 x 97, with its
  // text and OK button at small design places; the new-game sequence lays it out and moves
  // it into the window.
  picture2_ = new HelpPanel(wood_, logo_, picture1_);
  picture2_->setGeometry(DesignRect(2280, 120, 2175, 1455));
  picture2_->label()->setGeometry(DesignRect(120, 840, 2055, 615));
  picture2_->okButton()->setGeometry(DesignRect(600, 390, 855, 345));
  connect(picture2_->okButton(), &QPushButton::clicked, this, [this] { Command1_Click(); });

  connect(picture1_, &BoardBox::stickPressed, this, &Form1::slika_MouseDown);
}

void Form1::BuildMenus() {
  QMenuBar* bar = menuBar();
  // The menu bar stays in the window, also on desktops that gather menus in a panel, so the
  // window keeps its size and layout everywhere.
  bar->setNativeMenuBar(false);
  auto* barStyle = new MenuBarStyle;
  barStyle->setParent(bar);
  bar->setStyle(barStyle);

  game_menu_ = bar->addMenu(QStringLiteral("Game"));
  game_menu_->setObjectName(QStringLiteral("game"));
  menu_.at(0) = NamedAction(game_menu_, "New game", Indexed("menu", 0));
  menu_.at(1) = NamedAction(game_menu_, "Exit", Indexed("menu", 1));

  op_ = bar->addMenu(QStringLiteral("Options"));
  op_->setObjectName(QStringLiteral("op"));
  a11111_ = op_->addMenu(QStringLiteral("Your opponent"));
  a11111_->setObjectName(QStringLiteral("a11111"));
  oki_.at(0) = NamedAction(a11111_, "Human", Indexed("oki", 0));
  oki_.at(1) = NamedAction(a11111_, "Computer", Indexed("oki", 1));
  p38748_ = op_->addMenu(QStringLiteral("Who goes first"));
  p38748_->setObjectName(QStringLiteral("p38748"));
  wg_.at(0) = NamedAction(p38748_, "Blue player", Indexed("wg", 0));
  wg_.at(1) = NamedAction(p38748_, "Yellow player", Indexed("wg", 1));
  wg_.at(2) = NamedAction(p38748_, "Random", Indexed("wg", 2));

  // "Help" is a command on the menu bar itself, with no submenu.
  pomoc_ = bar->addAction(QStringLiteral("Help"));
  pomoc_->setObjectName(QStringLiteral("pomoc"));

  // The options show check marks. The items are not put in an exclusive Qt group, which
  // would draw them as radio buttons: each handler clears its group's marks and checks the
  // clicked item, so exactly one stays checked, also when the checked item is clicked again
  // (Qt unchecks it first, and the handler checks it back).
  for (QAction* a : oki_) a->setCheckable(true);
  for (QAction* a : wg_) a->setCheckable(true);
  oki_.at(1)->setChecked(true);
  wg_.at(2)->setChecked(true);

  for (std::int16_t i = 0; i < 2; ++i) {
    connect(menu_.at(static_cast<std::size_t>(i)), &QAction::triggered, this,
            [this, i] { menu_Click(i); });
    connect(oki_.at(static_cast<std::size_t>(i)), &QAction::triggered, this,
            [this, i] { oki_Click(i); });
  }
  for (std::int16_t i = 0; i < 3; ++i) {
    connect(wg_.at(static_cast<std::size_t>(i)), &QAction::triggered, this,
            [this, i] { wg_Click(i); });
  }
  connect(pomoc_, &QAction::triggered, this, [this] { pomoc_Click(); });
}

const Picture& Form1::ikona(int index) const { return ikona_.at(static_cast<std::size_t>(index)); }

QAction* Form1::OptionItem(OptionGroup group, std::int16_t item) const {
  const auto i = static_cast<std::size_t>(item);
  return group == OptionGroup::Opponent ? oki_.at(i) : wg_.at(i);
}

// ---- The event handlers ----

void Form1::Form_Load() { game_.NewGame(); }

void Form1::Command2_Click() { game_.StartPlay(); }

void Form1::slika_MouseDown(std::int16_t Index) { game_.DrawStick(Index); }

void Form1::menu_Click(std::int16_t Index) {
  if (Index == 0) {
    game_.NewGame();  // exactly as at start-up
  } else {
    // Closing the only window ends the program; nothing is asked and nothing is saved.
    close();
  }
}

void Form1::oki_Click(std::int16_t Index) { game_.ChooseOption(OptionGroup::Opponent, Index); }

void Form1::wg_Click(std::int16_t Index) { game_.ChooseOption(OptionGroup::FirstPlayer, Index); }

void Form1::pomoc_Click() { game_.ShowHelp(); }

void Form1::Command1_Click() { game_.CloseHelp(); }

// ---- What the game asks of its window ----

void Form1::Beep() {
  ++beepCount_;
  beep_.Sound();
  emit beeped();
}

void Form1::SetBoardEnabled(bool enabled) { picture1_->setEnabled(enabled); }

void Form1::SetBoardVisible(bool visible) { picture1_->setVisible(visible); }

void Form1::ResetBoardPicture() { picture1_->SetBackgroundPicture(ikona(2)); }

void Form1::PaintToken(std::int16_t player, Pixel topLeft) {
  picture1_->PaintIntoImage(ikona(player), QPoint(topLeft.x, topLeft.y));
  emit tokenPainted(player, QPoint(topLeft.x, topLeft.y));
}

void Form1::SticksChanged() { picture1_->update(); }

void Form1::SetScoreText(std::int16_t player, const std::string& text) {
  bodi_.at(static_cast<std::size_t>(player))->setText(QString::fromStdString(text));
}

void Form1::SetIndicatorPicture(std::int16_t player) { image2_->setPicture(ikona(player)); }

void Form1::SetIndicatorVisible(bool visible) { image2_->setVisible(visible); }

void Form1::SetContinueVisible(bool visible) {
  command2_->setVisible(visible);
  // In Set-up "Continue" has the keyboard, so Space presses it as a click would; in play no
  // control has it, so no key does anything.
  if (!visible) {
    command2_->clearFocus();
  } else if (command2_->isEnabled()) {
    command2_->setFocus(Qt::OtherFocusReason);
  }
}

void Form1::SetMenuEnabled(Menu menu, bool enabled) {
  if (menu == Menu::Help) {
    pomoc_->setEnabled(enabled);
  } else {
    op_->menuAction()->setEnabled(enabled);
  }
}

void Form1::LayOutHelpLabel() {
  // Measured in points from the panel's inner area: (10, 80), 220 x 165.
  HelpLabel* label1 = picture2_->label();
  label1->setGeometry(QRect(HelpPanel::PointsToWidget(10, 80),
                            QSize(HelpPanel::PointsToPixels(220), HelpPanel::PointsToPixels(165))));
  // Set afresh each time, so the text never grows from one game to the next.
  QString text = QString::fromLatin1(kWelcomeText) + QChar(13);
  text += QString::fromLatin1(kRuleText);
  text += QChar(13) + QString::fromLatin1(kClosingText);
  label1->setText(text);
}

void Form1::LayOutHelpPanel() {
  QPushButton* command1 = picture2_->okButton();
  command1->setGeometry(QRect(HelpPanel::PointsToWidget(180, 205), QSize(57, 23)));
  picture2_->resize(HelpPanel::kWidth, HelpPanel::kHeight);
  SetHelpPanelVisible(false);
  if (picture2_->parentWidget() != client_) picture2_->setParent(client_);
  picture2_->raise();  // on top of "Continue" and the board
  picture2_->move(10, 10);
}

void Form1::SetHelpPanelVisible(bool visible) {
  // The panel covers "Continue": while it shows, no key may reach the button either, and the
  // panel's "OK" has the keyboard. Closing the panel gives the keyboard back to "Continue".
  picture2_->setVisible(visible);
  command2_->setEnabled(!visible);
  if (visible) {
    picture2_->okButton()->setFocus(Qt::OtherFocusReason);
  } else if (!command2_->isHidden()) {
    command2_->setFocus(Qt::OtherFocusReason);
  }
}

bool Form1::OptionChecked(OptionGroup group, std::int16_t item) const {
  return OptionItem(group, item)->isChecked();
}

void Form1::SetOptionChecked(OptionGroup group, std::int16_t item, bool checked) {
  OptionItem(group, item)->setChecked(checked);
}

}  // namespace quelt::ui
