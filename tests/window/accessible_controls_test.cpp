// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The window as an accessibility client or a test reaches it from outside, phase by phase: a
// control that is hidden or lies in a greyed menu offers no action, and whatever reaches a
// handler where the phase does not offer its command (a button's click, a menu item's trigger,
// an accessible action, the handler itself) changes nothing that shows and ends nothing. The
// board's labels and pictures read as labels and named graphics, also after a move. The
// accessibility suite checks the same through a real AT-SPI bus, and that changes are announced.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "game_state.h"
#include "ui_test_support.h"
#include "window/help_panel.h"

namespace quelt::window::testing {

namespace {

using quelt::testing::GameState;
using quelt::testing::StateOf;

void Reach(Form1& form, Stage stage) {
  ChooseHumanBlueFirst(form);  // two people, so a full board needs no computer
  if (stage == Stage::Help) Item(form, names::kHelpItem)->trigger();
  if (stage == Stage::Play || stage == Stage::Full) ClickButton(form, names::kContinueButton);
  if (stage == Stage::Full) {
    for (int k : SticksIn(form, StickState::Free)) PressStick(form, k);
  }
  QCoreApplication::processEvents();
}

// The control's accessible interface, reached as a client reaches it: a menu item as a child
// of its menu or of the menu bar.
QAccessibleInterface* Accessible(QObject* object) {
  QAccessibleInterface* iface = nullptr;
  if (auto* action = qobject_cast<QAction*>(object)) {
    for (QObject* holder : action->associatedObjects()) {
      auto* owner = qobject_cast<QWidget*>(holder);
      if (owner == nullptr) continue;
      QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(owner);
      iface = menu->child(static_cast<int>(owner->actions().indexOf(action)));
    }
  } else {
    iface = QAccessible::queryAccessibleInterface(object);
  }
  if (iface == nullptr) qFatal("no accessible interface for %s", qPrintable(object->objectName()));
  return iface;
}

QStringList OfferedActions(QObject* object) {
  QAccessibleActionInterface* actions = Accessible(object)->actionInterface();
  return actions == nullptr ? QStringList() : actions->actionNames();
}

// The controls a player presses, by the name a test finds them by.
QObject* Control(const Form1& form, const char* name) {
  if (QObject* item = form.findChild<QAction*>(QLatin1String(name))) return item;
  if (QMenu* menu = form.findChild<QMenu*>(QLatin1String(name))) return menu->menuAction();
  return Find<QWidget>(form, name);
}

using Press = std::function<void(Form1&)>;

Press Accessibly(const char* name) {
  return [name](Form1& form) {
    Accessible(Control(form, name))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(250);  // Qt presses a button 100 ms after it is asked to
  };
}

}  // namespace

class AccessibleControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void outsidePressesWhereNotOfferedChangeNothing_data();
  void outsidePressesWhereNotOfferedChangeNothing();
  void onlyWhatAPlayerCanClickOffersAnAction_data();
  void onlyWhatAPlayerCanClickOffersAnAction();
  void labelsAndPicturesReadAsTheyShow();
  void aMoveReadsAsItShows();
};

void AccessibleControlsTest::outsidePressesWhereNotOfferedChangeNothing_data() {
  QTest::addColumn<Stage>("stage");
  QTest::addColumn<Press>("press");
  struct Way {
    const char* name;
    Press press;
    std::vector<Stage> notOffered;
  };
  const std::vector<Stage> beforePlay = {Stage::SetUp, Stage::Help};
  const std::vector<Stage> inPlay = {Stage::Play, Stage::Full};
  const std::vector<Stage> butSetUp = {Stage::Help, Stage::Play, Stage::Full};
  const std::vector<Stage> butHelp = {Stage::SetUp, Stage::Play, Stage::Full};
  auto clicked = [](const char* name) {
    return [name](Form1& form) { Find<QPushButton>(form, name)->click(); };
  };
  auto triggered = [](const char* name) {
    return [name](Form1& form) { Item(form, name)->trigger(); };
  };
  const std::vector<Way> ways = {
      {"Continue clicked", clicked(names::kContinueButton), butSetUp},
      {"Continue's accessible press", Accessibly(names::kContinueButton), butSetUp},
      {"OK clicked", clicked(names::kHelpOkButton), butHelp},
      {"OK's accessible press", Accessibly(names::kHelpOkButton), butHelp},
      {"Help triggered", triggered(names::kHelpItem), inPlay},
      {"Help's accessible press", Accessibly(names::kHelpItem), inPlay},
      {"Human triggered", triggered(names::kOpponentItems.at(0)), inPlay},
      {"Computer's accessible press", Accessibly(names::kOpponentItems.at(1)), inPlay},
      {"Blue player's accessible press", Accessibly(names::kFirstPlayerItems.at(0)), inPlay},
      {"Yellow player triggered", triggered(names::kFirstPlayerItems.at(1)), inPlay},
      {"stick 13 pressed", [](Form1& f) { PressStick(f, 13); }, beforePlay},
  };
  for (const Way& way : ways) {
    for (Stage stage : way.notOffered) {
      QTest::addRow("%s in %s", way.name, StageName(stage)) << stage << way.press;
    }
  }
}

void AccessibleControlsTest::outsidePressesWhereNotOfferedChangeNothing() {
  QFETCH(Stage, stage);
  QFETCH(Press, press);
  ShownForm shown;
  Form1& form = *shown.form;
  Reach(form, stage);
  const GameState before = StateOf(GameOf(form));
  const QImage client = GrabClient(form);
  const int beeps = shown.beep.count;

  press(form);
  QCoreApplication::processEvents();

  QVERIFY(StateOf(GameOf(form)) == before);
  QCOMPARE(GrabClient(form), client);
  QCOMPARE(WindowFault(form), std::string());
  QCOMPARE(shown.beep.count, beeps);
}

void AccessibleControlsTest::onlyWhatAPlayerCanClickOffersAnAction_data() {
  QTest::addColumn<Stage>("stage");
  QTest::addColumn<QStringList>("offering");
  // Everything else of the table below offers nothing. The menu items of an open menu are
  // reached by opening it, so they offer their action while their menu is closed as well.
  const QStringList always = {QLatin1String(names::kGameMenu),
                              QLatin1String(names::kGameItems.at(0)),
                              QLatin1String(names::kGameItems.at(1))};
  QStringList options = {QLatin1String(names::kOptionsMenu), QLatin1String(names::kOpponentMenu),
                         QLatin1String(names::kFirstPlayerMenu), QLatin1String(names::kHelpItem)};
  for (const char* item : names::kOpponentItems) options << QLatin1String(item);
  for (const char* item : names::kFirstPlayerItems) options << QLatin1String(item);
  QTest::newRow("Set-up") << Stage::SetUp
                          << (always + options << QLatin1String(names::kContinueButton));
  QTest::newRow("Help shown") << Stage::Help
                              << (always + options << QLatin1String(names::kHelpOkButton));
  QTest::newRow("Play") << Stage::Play << always;
  QTest::newRow("Board full") << Stage::Full << always;
}

void AccessibleControlsTest::onlyWhatAPlayerCanClickOffersAnAction() {
  QFETCH(Stage, stage);
  QFETCH(QStringList, offering);
  ShownForm shown;
  Form1& form = *shown.form;
  Reach(form, stage);
  std::vector<const char*> controls = {
      names::kContinueButton, names::kHelpOkButton,    names::kGameMenu, names::kOptionsMenu,
      names::kOpponentMenu,   names::kFirstPlayerMenu, names::kHelpItem};
  for (const auto& array :
       {std::vector<const char*>(names::kGameItems.begin(), names::kGameItems.end()),
        std::vector<const char*>(names::kOpponentItems.begin(), names::kOpponentItems.end()),
        std::vector<const char*>(names::kFirstPlayerItems.begin(),
                                 names::kFirstPlayerItems.end())}) {
    controls.insert(controls.end(), array.begin(), array.end());
  }
  for (const char* name : controls) {
    const QStringList offered = OfferedActions(Control(form, name));
    const bool wanted = offering.contains(QLatin1String(name));
    QVERIFY2(
        offered.isEmpty() != wanted,
        qPrintable(QStringLiteral("%1 offers [%2]").arg(QLatin1String(name), offered.join(u','))));
    // Offered or not, it reads as enabled exactly when it offers its action.
    QCOMPARE(Accessible(Control(form, name))->state().disabled, !wanted);
  }
}

void AccessibleControlsTest::labelsAndPicturesReadAsTheyShow() {
  ShownForm shown;
  Form1& form = *shown.form;
  struct Reading {
    const char* name;
    QAccessible::Role role;
    QString text;
    QString description;
  };
  const QString helpText =
      Find<HelpLabel>(form, names::kHelpText)->text().replace(QChar(13), QChar(10));
  QCOMPARE(helpText.count(QChar(10)), 2);
  for (const Reading& r : {
           Reading{names::kBlueHeading, QAccessible::StaticText, QStringLiteral("Blue"), {}},
           Reading{names::kYellowHeading, QAccessible::StaticText, QStringLiteral("Yellow"), {}},
           Reading{names::kScoreLabels.at(0), QAccessible::StaticText, QStringLiteral("0"),
                   QStringLiteral("Blue's score")},
           Reading{names::kScoreLabels.at(1), QAccessible::StaticText, QStringLiteral("0"),
                   QStringLiteral("Yellow's score")},
           Reading{names::kTurnIndicator, QAccessible::Graphic, QStringLiteral("Blue to move"), {}},
           Reading{names::kBoard, QAccessible::Graphic, QStringLiteral("Board"),
                   QStringLiteral("Blue 0, Yellow 0, 132 free sticks left")},
           Reading{names::kHelpPanel, QAccessible::Pane, QStringLiteral("Help"), {}},
           Reading{names::kLogo, QAccessible::Graphic, QStringLiteral("Quelt"), {}},
           Reading{names::kHelpText, QAccessible::StaticText, helpText, {}},
       }) {
    QAccessibleInterface* iface = Accessible(Find<QWidget>(form, r.name));
    QCOMPARE(iface->role(), r.role);
    QCOMPARE(iface->text(QAccessible::Name), r.text);
    QCOMPARE(iface->text(QAccessible::Description), r.description);
  }
  // The board's labels keep their colour on the disabled board, and do not read as greyed.
  QVERIFY(!Find<QWidget>(form, names::kBoard)->isEnabled());
  QVERIFY(!Accessible(Find<QWidget>(form, names::kScoreLabels.at(0)))->state().disabled);
}

void AccessibleControlsTest::aMoveReadsAsItShows() {
  // Whether the change is announced is for the accessibility suite, on a real bus: without an
  // accessibility client Qt hands the announcements to no one.
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  auto name = [&form](const char* control) {
    return Accessible(Find<QWidget>(form, control))->text(QAccessible::Name);
  };
  // Sticks 13 and 150 are the two free sides of the cell in row 0, column 3: Blue's stick
  // passes the turn, and Yellow's closes the cell, so Yellow moves again.
  PressStick(form, 13);
  QCOMPARE(name(names::kTurnIndicator), QStringLiteral("Yellow to move"));
  PressStick(form, 150);
  QCOMPARE(name(names::kScoreLabels.at(0)), QStringLiteral("0"));
  QCOMPARE(name(names::kScoreLabels.at(1)), QStringLiteral("1"));
  QCOMPARE(name(names::kTurnIndicator), QStringLiteral("Yellow to move"));
  QCOMPARE(Accessible(Find<QWidget>(form, names::kBoard))->text(QAccessible::Description),
           QStringLiteral("Blue 0, Yellow 1, 130 free sticks left"));
}

}  // namespace quelt::window::testing

QUELT_TEST_MAIN(quelt::window::testing::AccessibleControlsTest)
#include "accessible_controls_test.moc"
