// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The menus and commands, and whole games played through the window as a player would: clicks
// at pixels inside sticks, on the buttons and on the menu bar, checked on what the window shows.
#include <QApplication>
#include <QMetaObject>
#include <QTest>

#include "ui_test_support.h"

namespace quelt::ui::testing {

namespace {

const QRgb kRed = qRgb(255, 0, 0) & 0xFFFFFF;
const QRgb kBlackPixel = 0;

QString ScoreText(const Form1& form, int player) {
  return Find<PlainLabel>(form, player == 0 ? "bodi(0)" : "bodi(1)")->text();
}

bool Checked(const Form1& form, const char* name) { return Item(form, name)->isChecked(); }

QAction* MenuEntry(const Form1& form, const char* name) {
  return Find<QMenu>(form, name)->menuAction();
}

// Counts the board's cells that show Blue's and Yellow's token, by the token's middle pixel.
std::array<int, 2> TokensShown(const Form1& form, const QImage& client) {
  const QRgb blue = PictureImage("blue_token.png").pixel(10, 10) & 0xFFFFFF;
  const QRgb yellow = PictureImage("yellow_token.png").pixel(10, 10) & 0xFFFFFF;
  std::array<int, 2> shown{0, 0};
  for (std::int16_t r = 0; r < 10; ++r) {
    for (std::int16_t c = 0; c < 10; ++c) {
      const CellSideIndexes sides = CellSides(r, c);
      bool onBoard = true;
      for (int k : {sides.top, sides.bottom, sides.left, sides.right}) {
        onBoard = onBoard && form.game().sticks().slot(k).visible;
      }
      if (!onBoard) continue;
      const Pixel p = TokenPosition({r, c});
      const QRgb middle = AtBoard(client, QPoint(p.x + 10, p.y + 10));
      shown.at(0) += middle == blue;
      shown.at(1) += middle == yellow;
    }
  }
  return shown;
}

// Presses one stick of each kind that must be refused, with each button, and checks that every
// press beeps and changes nothing that shows.
void EveryRefusedPressBeeps(Form1& form, const std::vector<int>& sticks) {
  const QImage before = GrabClient(form);
  const QString scores[] = {ScoreText(form, 0), ScoreText(form, 1)};
  int beeps = form.beepCount();
  for (int k : sticks) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      PressStick(form, k, b);
      QCOMPARE(form.beepCount(), ++beeps);
    }
  }
  QCOMPARE(GrabClient(form), before);
  QCOMPARE(ScoreText(form, 0), scores[0]);
  QCOMPARE(ScoreText(form, 1), scores[1]);
}

// The end of every game: no green stick left, each cell showing the token of whoever claimed
// it, the two scores adding up to 76, and every further press refused.
void CheckFullBoard(Form1& form) {
  QVERIFY(SticksIn(form, StickState::Free).empty());
  const QImage client = GrabClient(form);
  for (int k = 0; k < kSlotCount; ++k) {
    if (!form.game().sticks().slot(k).visible) continue;
    const QRgb c = AtBoard(client, InsideStick(form, k));
    QVERIFY(c == kBlackPixel || c == kRed);
  }
  const int blue = ScoreText(form, 0).toInt();
  const int yellow = ScoreText(form, 1).toInt();
  QCOMPARE(blue + yellow, 76);
  QCOMPARE(TokensShown(form, client), (std::array<int, 2>{blue, yellow}));
  QVERIFY(Find<QWidget>(form, "Picture1")->isEnabled());
  std::vector<int> refused = {3, 44, 219 - 3};
  const std::vector<int> red = SticksIn(form, StickState::LastMove);
  refused.insert(refused.end(), red.begin(), red.end());
  EveryRefusedPressBeeps(form, refused);
}

// Plays Blue's part against the computer: the first green stick, with the buttons in turn.
void PlayBlueToTheEnd(Form1& form) {
  const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
  for (int move = 0;; ++move) {
    const std::vector<int> free = SticksIn(form, StickState::Free);
    if (free.empty()) break;
    QVERIFY(Find<QWidget>(form, "Picture1")->isEnabled());
    const int beeps = form.beepCount();
    PressStick(form, free.front(), buttons[move % 3]);
    QCOMPARE(form.beepCount(), beeps);
    // The board is back with Blue to move; at most the computer's last stick is red.
    QCOMPARE(form.game().Player(), kBlue);
    QVERIFY(SticksIn(form, StickState::LastMove).size() <= 1);
  }
}

}  // namespace

class PlayTest : public QObject {
  Q_OBJECT

 private slots:
  void menuTreeAsGiven();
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

void PlayTest::menuTreeAsGiven() {
  ShownForm shown;
  Form1& form = *shown.form;
  struct Entry {
    const char* name;
    const char* caption;
  };
  auto captions = [](const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions) out << a->text();
    return out;
  };
  QCOMPARE(captions(form.menuBar()->actions()), (QStringList{"Game", "Options", "Help"}));
  QCOMPARE(form.menuBar()->actions().at(0), MenuEntry(form, "game"));
  QCOMPARE(form.menuBar()->actions().at(1), MenuEntry(form, "op"));
  QCOMPARE(form.menuBar()->actions().at(2), Item(form, "pomoc"));
  QVERIFY(Item(form, "pomoc")->menu() == nullptr);
  QCOMPARE(captions(Find<QMenu>(form, "game")->actions()), (QStringList{"New game", "Exit"}));
  QCOMPARE(captions(Find<QMenu>(form, "op")->actions()),
           (QStringList{"Your opponent", "Who goes first"}));
  QCOMPARE(captions(Find<QMenu>(form, "a11111")->actions()), (QStringList{"Human", "Computer"}));
  QCOMPARE(captions(Find<QMenu>(form, "p38748")->actions()),
           (QStringList{"Blue player", "Yellow player", "Random"}));

  const Entry items[] = {
      {"menu(0)", "New game"}, {"menu(1)", "Exit"},      {"oki(0)", "Human"},
      {"oki(1)", "Computer"},  {"wg(0)", "Blue player"}, {"wg(1)", "Yellow player"},
      {"wg(2)", "Random"},     {"pomoc", "Help"},
  };
  for (const Entry& e : items) {
    QAction* a = Item(form, e.name);
    QCOMPARE(a->text(), QLatin1String(e.caption));
    QVERIFY(a->shortcut().isEmpty());
    QVERIFY(a->isEnabled());
    QVERIFY(a->isVisible());
  }
  for (QAction* a : form.findChildren<QAction*>()) {
    QVERIFY2(!a->isSeparator(), "no separators");
    QVERIFY2(!a->text().contains(QLatin1Char('&')), "no access keys");
  }
  // At start "Computer" and "Random" are checked, and nothing else.
  QVERIFY(!Checked(form, "oki(0)") && Checked(form, "oki(1)"));
  QVERIFY(!Checked(form, "wg(0)") && !Checked(form, "wg(1)") && Checked(form, "wg(2)"));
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
      {"oki(0)", {true, false}, {false, false, true}},
      {"oki(0)", {true, false}, {false, false, true}},
      {"oki(1)", {false, true}, {false, false, true}},
      {"wg(1)", {false, true}, {false, true, false}},
      {"wg(1)", {false, true}, {false, true, false}},
      {"wg(0)", {false, true}, {true, false, false}},
      {"wg(2)", {false, true}, {false, false, true}},
  };
  for (const Click& c : clicks) {
    Item(form, c.item)->trigger();
    QCOMPARE((std::array<bool, 2>{Checked(form, "oki(0)"), Checked(form, "oki(1)")}), c.oki);
    QCOMPARE((std::array<bool, 3>{Checked(form, "wg(0)"), Checked(form, "wg(1)"),
                                  Checked(form, "wg(2)")}),
             c.wg);
  }
}

void PlayTest::continueGreysHelpAndOptions() {
  ShownForm shown(1, 0.75f);
  Form1& form = *shown.form;
  Item(form, "oki(0)")->trigger();
  QVERIFY(Item(form, "pomoc")->isEnabled() && MenuEntry(form, "op")->isEnabled());
  ClickButton(form, "Command2");
  QVERIFY(!Find<QWidget>(form, "Command2")->isVisible());
  QVERIFY(!Item(form, "pomoc")->isEnabled());
  QVERIFY(!MenuEntry(form, "op")->isEnabled());
  QVERIFY(MenuEntry(form, "game")->isEnabled());
  QVERIFY(Item(form, "menu(0)")->isEnabled() && Item(form, "menu(1)")->isEnabled());

  // Clicking the greyed entries on the menu bar does nothing.
  ClickMenuBar(form, MenuEntry(form, "op"));
  QVERIFY(!Find<QMenu>(form, "op")->isVisible());
  ClickMenuBar(form, Item(form, "pomoc"));
  QVERIFY(!Find<QWidget>(form, "Picture2")->isVisible());
  QVERIFY(Find<QWidget>(form, "Picture1")->isVisible());

  // "New game" brings them back until the next Continue.
  Item(form, "menu(0)")->trigger();
  QVERIFY(Item(form, "pomoc")->isEnabled() && MenuEntry(form, "op")->isEnabled());
}

void PlayTest::helpPanelOpensOverContinueAndClosesByOkOrNewGame() {
  ShownForm shown;
  Form1& form = *shown.form;
  auto* board = Find<QWidget>(form, "Picture1");
  auto* panel = Find<QWidget>(form, "Picture2");
  auto* command2 = Find<QWidget>(form, "Command2");

  ClickMenuBar(form, Item(form, "pomoc"));
  QVERIFY(panel->isVisible() && !board->isVisible());
  // "Continue" is covered: a click where it lies reaches the panel, and play does not start.
  const QPoint middle = command2->geometry().center();
  QVERIFY(Client(form)->childAt(middle) != command2);
  ClickClient(form, middle);
  QVERIFY(command2->isVisible());
  QVERIFY(Item(form, "pomoc")->isEnabled());
  QVERIFY(!GrabClient(form).copy(command2->geometry()).isNull());

  ClickButton(form, "Command1");
  QVERIFY(!panel->isVisible() && board->isVisible());
  QVERIFY(command2->isVisible());

  ClickMenuBar(form, Item(form, "pomoc"));
  QVERIFY(panel->isVisible());
  Item(form, "menu(0)")->trigger();
  QVERIFY(!panel->isVisible() && board->isVisible());
  QVERIFY(command2->isVisible() && !board->isEnabled());
}

void PlayTest::pressesWhileDisabledDoNothing() {
  ShownForm shown;
  Form1& form = *shown.form;
  Item(form, "oki(0)")->trigger();
  const QImage setUp = GrabClient(form);
  // In Set-up the board takes no press: green and black sticks alike, no move and no beep.
  for (int k : {44, 114, 3}) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      PressStick(form, k, b);
    }
  }
  QCOMPARE(form.beepCount(), 0);
  QCOMPARE(GrabClient(form), setUp);
  QCOMPARE(SticksIn(form, StickState::Free).size(), std::size_t{132});

  // With the help panel open the board is hidden; presses where sticks lie hit the panel.
  Item(form, "pomoc")->trigger();
  PressStick(form, 44);
  PressStick(form, 3);
  QCOMPARE(form.beepCount(), 0);
  QCOMPARE(SticksIn(form, StickState::Free).size(), std::size_t{132});
}

void PlayTest::optionsSurviveNewGame() {
  ShownForm shown;
  Form1& form = *shown.form;
  Item(form, "oki(0)")->trigger();
  Item(form, "wg(1)")->trigger();
  ClickButton(form, "Command2");
  PressStick(form, 44);
  PressStick(form, 45);
  Item(form, "menu(0)")->trigger();
  QVERIFY(Checked(form, "oki(0)") && !Checked(form, "oki(1)"));
  QVERIFY(Checked(form, "wg(1)") && !Checked(form, "wg(0)") && !Checked(form, "wg(2)"));
  QCOMPARE(SticksIn(form, StickState::Free).size(), std::size_t{132});
  QCOMPARE(ScoreText(form, 0), QStringLiteral("0"));
  QCOMPARE(ScoreText(form, 1), QStringLiteral("0"));
  // Yellow first against a person: Yellow's token shows, and the first press is Yellow's.
  ClickButton(form, "Command2");
  QVERIFY(ShowsPictureOverPaper(GrabClient(form), PictureImage("yellow_token.png"), {312, 312}));
  QCOMPARE(shown.random.draws, 0);
}

void PlayTest::wholeGameAgainstTheComputer_data() {
  QTest::addColumn<QByteArray>("first");
  QTest::addColumn<float>("r");
  QTest::newRow("Yellow first") << QByteArray("wg(1)") << 0.6f;
  QTest::newRow("Blue first") << QByteArray("wg(0)") << 0.1f;
  QTest::newRow("Random draws Yellow") << QByteArray("wg(2)") << 0.5f;
}

void PlayTest::wholeGameAgainstTheComputer() {
  QFETCH(QByteArray, first);
  QFETCH(float, r);
  ShownForm shown(200, r);
  Form1& form = *shown.form;
  Item(form, first.constData())->trigger();
  ClickButton(form, "Command2");
  // Yellow first: the computer has moved before the board takes a press, one stick red.
  const bool yellowFirst = first != "wg(0)";
  QCOMPARE(SticksIn(form, StickState::LastMove).size(), std::size_t{yellowFirst ? 1u : 0u});
  QCOMPARE(SticksIn(form, StickState::Free).size(), std::size_t{yellowFirst ? 131u : 132u});
  QVERIFY(ShowsPictureOverPaper(GrabClient(form), PictureImage("blue_token.png"), {312, 312}));
  PlayBlueToTheEnd(form);
  CheckFullBoard(form);
}

void PlayTest::wholeGameBetweenTwoPeople() {
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  int previous = -1;
  int player = 0;
  const Qt::MouseButton buttons[] = {Qt::RightButton, Qt::LeftButton, Qt::MiddleButton};
  for (int move = 0;; ++move) {
    const std::vector<int> free = SticksIn(form, StickState::Free);
    if (free.empty()) break;
    // From the middle of the list, so that the players take turns and cells close on the way.
    const int k = free.at(free.size() / 2);
    const QString before = ScoreText(form, player);
    PressStick(form, k, buttons[move % 3]);
    const QImage client = GrabClient(form);
    QCOMPARE(AtBoard(client, InsideStick(form, k)), kRed);
    if (previous >= 0) QCOMPARE(AtBoard(client, InsideStick(form, previous)), kBlackPixel);
    previous = k;
    // A stick that closes nothing passes the turn; the indicator shows who is to move.
    if (ScoreText(form, player) == before) player = 1 - player;
    QVERIFY(ShowsPictureOverPaper(
        client, PictureImage(player == 0 ? "blue_token.png" : "yellow_token.png"), {312, 312}));
  }
  QCOMPARE(SticksIn(form, StickState::LastMove), std::vector<int>{previous});
  CheckFullBoard(form);
}

void PlayTest::exitEndsTheProgramInTheMiddleOfAGame() {
  ShownForm shown(50);
  Form1& form = *shown.form;
  ClickButton(form, "Command2");
  PressStick(form, SticksIn(form, StickState::Free).front());
  // "Exit" closes the only window at once, which ends the program's event loop.
  QMetaObject::invokeMethod(Item(form, "menu(1)"), &QAction::trigger, Qt::QueuedConnection);
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(!form.isVisible());
}

}  // namespace quelt::ui::testing

QUELT_TEST_MAIN(quelt::ui::testing::PlayTest)
#include "play_test.moc"
