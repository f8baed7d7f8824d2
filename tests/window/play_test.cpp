// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The menus and commands, and whole games played through the window as a player would: clicks
// at pixels inside sticks, on the buttons and on the menu bar, checked on what the window shows.
#include <QApplication>
#include <QMetaObject>
#include <QTest>

#include "ui_test_support.h"

namespace quelt::window::testing {

namespace {

QString ScoreText(const Form1& form, Player player) {
  return Find<PlainLabel>(form, names::kScoreLabels.at(static_cast<std::size_t>(player)))->text();
}

bool Checked(const Form1& form, const char* name) { return Item(form, name)->isChecked(); }

QAction* MenuEntry(const Form1& form, const char* name) {
  return Find<QMenu>(form, name)->menuAction();
}

// Each cell of the octagon that shows a token, by the token's middle pixel: the cells where
// Blue's token shows and where Yellow's, each with row * 10 + column, in order.
std::array<std::vector<int>, 2> TokensShown(const Form1& form, const QImage& client) {
  const QRgb blue = PictureImage("blue_token.png").pixel(10, 10) & 0xFFFFFF;
  const QRgb yellow = PictureImage("yellow_token.png").pixel(10, 10) & 0xFFFFFF;
  std::array<std::vector<int>, 2> shown;
  for (int r = 0; r < kGridSize; ++r) {
    for (int c = 0; c < kGridSize; ++c) {
      if (!OnBoard(GameOf(form).sticks(), {r, c})) continue;
      const QRgb middle = AtBoard(client, TokenPosition({r, c}) + QPoint(10, 10));
      if (middle == blue) shown.at(0).push_back(r * kGridSize + c);
      if (middle == yellow) shown.at(1).push_back(r * kGridSize + c);
    }
  }
  return shown;
}

// The cells each player claimed, as TokensShown gives them.
std::array<std::vector<int>, 2> Claimed(const Form1& form) {
  std::array<std::vector<int>, 2> claimed;
  for (int r = 0; r < kGridSize; ++r) {
    for (int c = 0; c < kGridSize; ++c) {
      const std::optional<Player> owner = GameOf(form).ClaimedBy({r, c});
      if (owner) claimed.at(static_cast<std::size_t>(*owner)).push_back(r * kGridSize + c);
    }
  }
  return claimed;
}

// Presses one stick of each kind that must be refused, with each button, and checks that every
// press beeps and changes nothing that shows.
void EveryRefusedPressBeeps(ShownForm& shown, const std::vector<int>& sticks) {
  Form1& form = *shown.form;
  const QImage before = GrabClient(form);
  const QString scores[] = {ScoreText(form, Player::Blue), ScoreText(form, Player::Yellow)};
  int beeps = shown.beep.count;
  for (int k : sticks) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      PressStick(form, k, b);
      QCOMPARE(shown.beep.count, ++beeps);
    }
  }
  QCOMPARE(GrabClient(form), before);
  QCOMPARE(ScoreText(form, Player::Blue), scores[0]);
  QCOMPARE(ScoreText(form, Player::Yellow), scores[1]);
}

// The end of every game: no green stick left, each cell claimed and showing its claimant's
// token, the scores those counts adding up to 76, and every further press refused.
void CheckFullBoard(ShownForm& shown) {
  Form1& form = *shown.form;
  QVERIFY(GameOf(form).BoardFull());
  QVERIFY(SticksIn(form, StickState::Free).empty());
  const QImage client = GrabClient(form);
  for (int k = 0; k < kSlotCount; ++k) {
    const StickState state = GameOf(form).sticks().GetStickState(k);
    if (state == StickState::Hidden) continue;
    QCOMPARE(AtBoard(client, InsideStick(k)), ShownStickColour(k, state));
  }
  const std::array<std::vector<int>, 2> claimed = Claimed(form);
  QCOMPARE(TokensShown(form, client), claimed);
  const int blue = ScoreText(form, Player::Blue).toInt();
  const int yellow = ScoreText(form, Player::Yellow).toInt();
  QCOMPARE(blue, static_cast<int>(claimed.at(0).size()));
  QCOMPARE(yellow, static_cast<int>(claimed.at(1).size()));
  QCOMPARE(blue + yellow, kCellCount);
  QVERIFY(Find<QWidget>(form, names::kBoard)->isEnabled());
  std::vector<int> refused = {3, 44, 219 - 3};
  const std::vector<int> red = SticksIn(form, StickState::LastMove);
  refused.insert(refused.end(), red.begin(), red.end());
  EveryRefusedPressBeeps(shown, refused);
}

// Plays Blue's part against the computer: the first green stick, with the buttons in turn.
void PlayBlueToTheEnd(ShownForm& shown) {
  Form1& form = *shown.form;
  const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
  for (int move = 0;; ++move) {
    const std::vector<int> free = SticksIn(form, StickState::Free);
    if (free.empty()) break;
    QVERIFY(Find<QWidget>(form, names::kBoard)->isEnabled());
    const int beeps = shown.beep.count;
    const int k = free.front();
    PressStick(form, k, buttons[move % 3]);
    QCOMPARE(shown.beep.count, beeps);
    // The board is back with Blue to move: Blue's stick black, at most the computer's red.
    QCOMPARE(GameOf(form).PlayerToMove(), Player::Blue);
    QCOMPARE(GameOf(form).sticks().GetStickState(k), StickState::Drawn);
    const QImage client = GrabClient(form);
    QCOMPARE(AtBoard(client, InsideStick(k)), kShownDrawn);
    const std::vector<int> red = SticksIn(form, StickState::LastMove);
    QVERIFY(red.size() <= 1);
    for (int last : red) QCOMPARE(AtBoard(client, InsideStick(last)), kShownLastMove);
  }
}

}  // namespace

class PlayTest : public QObject {
  Q_OBJECT

 private slots:
  void menusHoldTheirItemsInOrder();
  void eachItemHasItsCaptionAndNoShortcut_data();
  void eachItemHasItsCaptionAndNoShortcut();
  void optionGroupsKeepExactlyOneCheck();
  void continueGreysHelpAndOptions();
  void helpPanelOpensOverContinueAndClosesByOkOrNewGame();
  void pressesWhileDisabledDoNothing();
  void optionsSurviveNewGame();
  void wholeGameAgainstTheComputer_data();
  void wholeGameAgainstTheComputer();
  void wholeGameBetweenTwoPeople();
  void exitEndsTheProgramInTheMiddleOfAGame();
};

void PlayTest::menusHoldTheirItemsInOrder() {
  ShownForm shown;
  Form1& form = *shown.form;
  auto captions = [](const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions) out << a->text();
    return out;
  };
  QCOMPARE(captions(form.menuBar()->actions()), (QStringList{"Game", "Options", "Help"}));
  QCOMPARE(form.menuBar()->actions().at(0), MenuEntry(form, names::kGameMenu));
  QCOMPARE(form.menuBar()->actions().at(1), MenuEntry(form, names::kOptionsMenu));
  QCOMPARE(form.menuBar()->actions().at(2), Item(form, names::kHelpItem));
  QVERIFY(Item(form, names::kHelpItem)->menu() == nullptr);
  QCOMPARE(captions(Find<QMenu>(form, names::kGameMenu)->actions()),
           (QStringList{"New game", "Exit"}));
  QCOMPARE(captions(Find<QMenu>(form, names::kOptionsMenu)->actions()),
           (QStringList{"Your opponent", "Who goes first"}));
  QCOMPARE(captions(Find<QMenu>(form, names::kOpponentMenu)->actions()),
           (QStringList{"Human", "Computer"}));
  QCOMPARE(captions(Find<QMenu>(form, names::kFirstPlayerMenu)->actions()),
           (QStringList{"Blue player", "Yellow player", "Random"}));

  for (QAction* a : form.findChildren<QAction*>()) {
    QVERIFY2(!a->isSeparator(), "no separators");
    QVERIFY2(!a->text().contains(QLatin1Char('&')), "no access keys");
  }
  // At start "Computer" and "Random" are checked, and nothing else.
  QVERIFY(!Checked(form, names::kOpponentItems.at(0)) &&
          Checked(form, names::kOpponentItems.at(1)));
  QVERIFY(!Checked(form, names::kFirstPlayerItems.at(0)) &&
          !Checked(form, names::kFirstPlayerItems.at(1)) &&
          Checked(form, names::kFirstPlayerItems.at(2)));
}

// Each item of the menus by its name: its caption, no shortcut, enabled and shown at start.
void PlayTest::eachItemHasItsCaptionAndNoShortcut_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  auto row = [](const char* name, const char* caption) {
    QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption);
  };
  row(names::kGameItems.at(0), "New game");
  row(names::kGameItems.at(1), "Exit");
  row(names::kOpponentItems.at(0), "Human");
  row(names::kOpponentItems.at(1), "Computer");
  row(names::kFirstPlayerItems.at(0), "Blue player");
  row(names::kFirstPlayerItems.at(1), "Yellow player");
  row(names::kFirstPlayerItems.at(2), "Random");
  row(names::kHelpItem, "Help");
}

void PlayTest::eachItemHasItsCaptionAndNoShortcut() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  ShownForm shown;
  const QAction* a = Item(*shown.form, qPrintable(name));
  QCOMPARE(a->text(), caption);
  QVERIFY(a->shortcut().isEmpty());
  QVERIFY(a->isEnabled());
  QVERIFY(a->isVisible());
}

void PlayTest::optionGroupsKeepExactlyOneCheck() {
  ShownForm shown;
  Form1& form = *shown.form;
  struct Click {
    const char* item;
    std::array<bool, 2> oki;
    std::array<bool, 3> wg;
  };
  // Each click, and what is checked after it: a click on the checked item keeps it checked.
  const Click clicks[] = {
      {names::kOpponentItems.at(0), {true, false}, {false, false, true}},
      {names::kOpponentItems.at(0), {true, false}, {false, false, true}},
      {names::kOpponentItems.at(1), {false, true}, {false, false, true}},
      {names::kFirstPlayerItems.at(1), {false, true}, {false, true, false}},
      {names::kFirstPlayerItems.at(1), {false, true}, {false, true, false}},
      {names::kFirstPlayerItems.at(0), {false, true}, {true, false, false}},
      {names::kFirstPlayerItems.at(2), {false, true}, {false, false, true}},
  };
  for (const Click& c : clicks) {
    Item(form, c.item)->trigger();
    QCOMPARE((std::array<bool, 2>{Checked(form, names::kOpponentItems.at(0)),
                                  Checked(form, names::kOpponentItems.at(1))}),
             c.oki);
    QCOMPARE((std::array<bool, 3>{Checked(form, names::kFirstPlayerItems.at(0)),
                                  Checked(form, names::kFirstPlayerItems.at(1)),
                                  Checked(form, names::kFirstPlayerItems.at(2))}),
             c.wg);
  }
}

void PlayTest::continueGreysHelpAndOptions() {
  ShownForm shown(1, 0.75f);
  Form1& form = *shown.form;
  Item(form, names::kOpponentItems.at(0))->trigger();
  QVERIFY(Item(form, names::kHelpItem)->isEnabled() &&
          MenuEntry(form, names::kOptionsMenu)->isEnabled());
  ClickButton(form, names::kContinueButton);
  QVERIFY(!Find<QWidget>(form, names::kContinueButton)->isVisible());
  QVERIFY(!Item(form, names::kHelpItem)->isEnabled());
  QVERIFY(!MenuEntry(form, names::kOptionsMenu)->isEnabled());
  QVERIFY(MenuEntry(form, names::kGameMenu)->isEnabled());
  QVERIFY(Item(form, names::kGameItems.at(0))->isEnabled() &&
          Item(form, names::kGameItems.at(1))->isEnabled());

  // Clicking the greyed entries on the menu bar does nothing.
  ClickMenuBar(form, MenuEntry(form, names::kOptionsMenu));
  QVERIFY(!Find<QMenu>(form, names::kOptionsMenu)->isVisible());
  ClickMenuBar(form, Item(form, names::kHelpItem));
  QVERIFY(!Find<QWidget>(form, names::kHelpPanel)->isVisible());
  QVERIFY(Find<QWidget>(form, names::kBoard)->isVisible());

  // "New game" brings them back until the next Continue.
  Item(form, names::kGameItems.at(0))->trigger();
  QVERIFY(Item(form, names::kHelpItem)->isEnabled() &&
          MenuEntry(form, names::kOptionsMenu)->isEnabled());
}

void PlayTest::helpPanelOpensOverContinueAndClosesByOkOrNewGame() {
  ShownForm shown;
  Form1& form = *shown.form;
  auto* board = Find<QWidget>(form, names::kBoard);
  auto* panel = Find<QWidget>(form, names::kHelpPanel);
  auto* command2 = Find<QWidget>(form, names::kContinueButton);

  ClickMenuBar(form, Item(form, names::kHelpItem));
  QVERIFY(panel->isVisible() && !board->isVisible());
  // "Continue" is covered: a click where it lies reaches the panel, and play does not start.
  const QPoint middle = command2->geometry().center();
  QVERIFY(Client(form)->childAt(middle) != command2);
  ClickClient(form, middle);
  QVERIFY(command2->isVisible());
  QVERIFY(Item(form, names::kHelpItem)->isEnabled());
  QVERIFY(!GrabClient(form).copy(command2->geometry()).isNull());

  ClickButton(form, names::kHelpOkButton);
  QVERIFY(!panel->isVisible() && board->isVisible());
  QVERIFY(command2->isVisible());

  ClickMenuBar(form, Item(form, names::kHelpItem));
  QVERIFY(panel->isVisible());
  Item(form, names::kGameItems.at(0))->trigger();
  QVERIFY(!panel->isVisible() && board->isVisible());
  QVERIFY(command2->isVisible() && !board->isEnabled());
}

void PlayTest::pressesWhileDisabledDoNothing() {
  ShownForm shown;
  Form1& form = *shown.form;
  Item(form, names::kOpponentItems.at(0))->trigger();
  const QImage setUp = GrabClient(form);
  // In Set-up the board takes no press: green and black sticks alike, no move and no beep.
  for (int k : {44, 114, 3}) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      PressStick(form, k, b);
    }
  }
  QCOMPARE(shown.beep.count, 0);
  QCOMPARE(GrabClient(form), setUp);
  QCOMPARE(SticksIn(form, StickState::Free).size(), std::size_t{132});

  // With the help panel open the board is hidden; presses where sticks lie hit the panel.
  Item(form, names::kHelpItem)->trigger();
  PressStick(form, 44);
  PressStick(form, 3);
  QCOMPARE(shown.beep.count, 0);
  QCOMPARE(SticksIn(form, StickState::Free).size(), std::size_t{132});
}

void PlayTest::optionsSurviveNewGame() {
  ShownForm shown;
  Form1& form = *shown.form;
  Item(form, names::kOpponentItems.at(0))->trigger();
  Item(form, names::kFirstPlayerItems.at(1))->trigger();
  ClickButton(form, names::kContinueButton);
  PressStick(form, 44);
  PressStick(form, 45);
  Item(form, names::kGameItems.at(0))->trigger();
  QVERIFY(Checked(form, names::kOpponentItems.at(0)) &&
          !Checked(form, names::kOpponentItems.at(1)));
  QVERIFY(Checked(form, names::kFirstPlayerItems.at(1)) &&
          !Checked(form, names::kFirstPlayerItems.at(0)) &&
          !Checked(form, names::kFirstPlayerItems.at(2)));
  QCOMPARE(SticksIn(form, StickState::Free).size(), std::size_t{132});
  QCOMPARE(ScoreText(form, Player::Blue), QStringLiteral("0"));
  QCOMPARE(ScoreText(form, Player::Yellow), QStringLiteral("0"));
  // Yellow first against a person: Yellow's token shows, and the first press is Yellow's.
  ClickButton(form, names::kContinueButton);
  QVERIFY(ShowsPictureOverPaper(GrabClient(form), PictureImage("yellow_token.png"), {312, 312}));
  QCOMPARE(shown.random.draws, 0);
}

void PlayTest::wholeGameAgainstTheComputer_data() {
  // The "Who goes first" item, by its index, and the random numbers of the game.
  QTest::addColumn<int>("first");
  QTest::addColumn<float>("r");
  QTest::newRow("Yellow first") << 1 << 0.6f;
  QTest::newRow("Blue first") << 0 << 0.1f;
  QTest::newRow("Random draws Yellow") << 2 << 0.5f;
}

void PlayTest::wholeGameAgainstTheComputer() {
  QFETCH(int, first);
  QFETCH(float, r);
  ShownForm shown(200, r);
  Form1& form = *shown.form;
  Item(form, names::kFirstPlayerItems.at(static_cast<std::size_t>(first)))->trigger();
  ClickButton(form, names::kContinueButton);
  // Yellow first: the computer has moved before the board takes a press, one stick red.
  const bool yellowFirst = first != 0;
  QCOMPARE(SticksIn(form, StickState::LastMove).size(), std::size_t{yellowFirst ? 1u : 0u});
  QCOMPARE(SticksIn(form, StickState::Free).size(), std::size_t{yellowFirst ? 131u : 132u});
  QVERIFY(ShowsPictureOverPaper(GrabClient(form), PictureImage("blue_token.png"), {312, 312}));
  PlayBlueToTheEnd(shown);
  if (QTest::currentTestFailed()) return;
  CheckFullBoard(shown);
}

void PlayTest::wholeGameBetweenTwoPeople() {
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  int previous = -1;
  Player mover = Player::Blue;
  const Qt::MouseButton buttons[] = {Qt::RightButton, Qt::LeftButton, Qt::MiddleButton};
  for (int move = 0;; ++move) {
    const std::vector<int> free = SticksIn(form, StickState::Free);
    if (free.empty()) break;
    // From the middle of the list, so that the players take turns and cells close on the way.
    const int k = free.at(free.size() / 2);
    const auto index = static_cast<std::size_t>(mover);
    const std::size_t before = Claimed(form).at(index).size();
    PressStick(form, k, buttons[move % 3]);
    QCOMPARE(GameOf(form).sticks().GetStickState(k), StickState::LastMove);
    const QImage client = GrabClient(form);
    QCOMPARE(AtBoard(client, InsideStick(k)), kShownLastMove);
    if (previous >= 0) QCOMPARE(AtBoard(client, InsideStick(previous)), kShownDrawn);
    previous = k;
    // The cells the stick closed are the mover's, and every claimed cell shows its claimant's
    // token; the score shows the mover's cells.
    const std::array<std::vector<int>, 2> claimed = Claimed(form);
    QCOMPARE(TokensShown(form, client), claimed);
    QCOMPARE(ScoreText(form, mover), QString::number(claimed.at(index).size()));
    // A stick that closes nothing passes the turn; the indicator shows who is to move.
    if (claimed.at(index).size() == before) mover = Opposite(mover);
    QCOMPARE(GameOf(form).PlayerToMove(), mover);
    QVERIFY(ShowsPictureOverPaper(
        client, PictureImage(mover == Player::Blue ? "blue_token.png" : "yellow_token.png"),
        {312, 312}));
  }
  QCOMPARE(SticksIn(form, StickState::LastMove), std::vector<int>{previous});
  CheckFullBoard(shown);
}

void PlayTest::exitEndsTheProgramInTheMiddleOfAGame() {
  ShownForm shown(50);
  Form1& form = *shown.form;
  ClickButton(form, names::kContinueButton);
  PressStick(form, SticksIn(form, StickState::Free).front());
  // "Exit" closes the only window at once, which ends the program's event loop.
  QMetaObject::invokeMethod(Item(form, names::kGameItems.at(1)), &QAction::trigger,
                            Qt::QueuedConnection);
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(!form.isVisible());
}

}  // namespace quelt::window::testing

QUELT_TEST_MAIN(quelt::window::testing::PlayTest)
#include "play_test.moc"
