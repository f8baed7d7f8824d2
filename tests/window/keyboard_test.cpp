// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The keyboard, phase by phase: Space presses the button that has the keyboard ("Continue" in
// Set-up, "OK" while the help panel shows), Tab moves only between shown, uncovered buttons,
// and no key does anything in play or reaches a control that is hidden or covered.
#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "game_state.h"
#include "ui_test_support.h"

namespace quelt::window::testing {

namespace {

using quelt::testing::GameState;
using quelt::testing::StateOf;

void Reach(Form1& form, Stage stage) {
  Activate(form);
  ChooseHumanBlueFirst(form);  // two people, so a full board needs no computer
  if (stage == Stage::Help) ClickMenuBar(form, Item(form, names::kHelpItem));
  if (stage == Stage::Play || stage == Stage::Full) ClickButton(form, names::kContinueButton);
  if (stage == Stage::Full) {
    for (int k : SticksIn(form, StickState::Free)) PressStick(form, k);
  }
  QCoreApplication::processEvents();
}

void Keys(Form1& form, const std::vector<Qt::Key>& keys) {
  for (Qt::Key key : keys) {
    QTest::keyClick(form.windowHandle(), key,
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
  }
  QCoreApplication::processEvents();
}

std::string KeyNames(const std::vector<Qt::Key>& keys) {
  std::string names;
  for (Qt::Key key : keys) {
    names += (names.empty() ? "" : " ") + QKeySequence(key).toString().toStdString();
  }
  return names;
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void eachKeyInEachPhase_data();
  void eachKeyInEachPhase();
  void okByKeyLeavesSetUpExactlyAsBeforeHelp();
};

// Each row: the stage, the keys pressed in it, and the stage they lead to; the same stage means
// nothing changed.
void KeyboardTest::eachKeyInEachPhase_data() {
  using K = std::vector<Qt::Key>;
  QTest::addColumn<Stage>("stage");
  QTest::addColumn<K>("keys");
  QTest::addColumn<Stage>("after");
  auto row = [](Stage stage, const K& keys, Stage after) {
    const std::string name = std::string(StageName(stage)) + ": " + KeyNames(keys);
    QTest::newRow(name.c_str()) << stage << keys << after;
  };
  row(Stage::SetUp, {Qt::Key_Space}, Stage::Play);  // "Continue", as a click on it
  row(Stage::SetUp, {Qt::Key_Tab, Qt::Key_Space}, Stage::Play);
  row(Stage::Help, {Qt::Key_Space}, Stage::SetUp);  // "OK", never the covered "Continue"
  row(Stage::Help, {Qt::Key_Tab, Qt::Key_Space}, Stage::SetUp);
  row(Stage::Help, {Qt::Key_Backtab, Qt::Key_Tab, Qt::Key_Space}, Stage::SetUp);
  const K quiet[] = {{Qt::Key_Return}, {Qt::Key_Enter},   {Qt::Key_Escape},
                     {Qt::Key_Tab},    {Qt::Key_Backtab}, {Qt::Key_Tab, Qt::Key_Tab}};
  for (Stage stage : {Stage::SetUp, Stage::Help, Stage::Play, Stage::Full}) {
    for (const K& keys : quiet) row(stage, keys, stage);
    if (stage == Stage::Play || stage == Stage::Full) {
      row(stage, {Qt::Key_Space}, stage);
      row(stage, {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return}, stage);
    }
  }
}

void KeyboardTest::eachKeyInEachPhase() {
  QFETCH(Stage, stage);
  QFETCH(std::vector<Qt::Key>, keys);
  QFETCH(Stage, after);
  ShownForm shown;
  Form1& form = *shown.form;
  Reach(form, stage);
  QCOMPARE(StageOf(GameOf(form)), stage);
  const GameState before = StateOf(GameOf(form));
  const QWidget* keyboard = form.focusWidget();
  Keys(form, keys);
  QCOMPARE(StageOf(GameOf(form)), after);
  QCOMPARE(shown.beep.count, 0);
  if (after == stage) {
    QVERIFY(StateOf(GameOf(form)) == before);
    QCOMPARE(form.focusWidget(), keyboard);
  }
  // The window shows the phase the keys led to, and the keyboard is with its one button.
  const std::string fault = WindowFault(form);
  QVERIFY2(fault.empty(), fault.c_str());
}

void KeyboardTest::okByKeyLeavesSetUpExactlyAsBeforeHelp() {
  ShownForm shown;
  Form1& form = *shown.form;
  Activate(form);
  const GameState before = StateOf(GameOf(form));
  QCOMPARE(form.focusWidget(), Find<QWidget>(form, names::kContinueButton));
  const QImage look = GrabClient(form);
  ClickMenuBar(form, Item(form, names::kHelpItem));
  QCOMPARE(GameOf(form).phase(), Phase::HelpShown);
  QCOMPARE(form.focusWidget(), Find<QWidget>(form, names::kHelpOkButton));
  Keys(form, {Qt::Key_Space});
  QVERIFY(StateOf(GameOf(form)) == before);
  QCOMPARE(form.focusWidget(), Find<QWidget>(form, names::kContinueButton));
  const std::string fault = WindowFault(form);
  QVERIFY2(fault.empty(), fault.c_str());
  QCOMPARE(GrabClient(form), look);
}

}  // namespace quelt::window::testing

QUELT_TEST_MAIN(quelt::window::testing::KeyboardTest)
#include "keyboard_test.moc"
