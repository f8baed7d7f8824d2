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

// The window as a player has it: active, so that it takes the keyboard. The Wayland sessions'
// compositor (weston's headless backend) has no seat, so it activates no window, and a Wayland
// client cannot activate itself: there the suite makes the window the active one itself, as Qt
// does when a compositor activates it, and says so once. Elsewhere the window system does it.
void Activate(Form1& form) {
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    static const bool said = [] {
      qInfo(
          "on Wayland the compositor activates no window (it has no seat): the suite sets the "
          "active window and its keyboard focus itself");
      return true;
    }();
    Q_UNUSED(said);
    // Deprecated for applications, which ask the window system instead; here nothing else can.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(&form);
    QT_WARNING_POP
  } else {
    form.activateWindow();
  }
  if (!QTest::qWaitFor([&form] { return form.isActiveWindow(); })) {
    qFatal("the window never became active");
  }
}

void Reach(Form1& form, Stage stage) {
  Activate(form);
  ChooseHumanBlueFirst(form);  // two people, so a full board needs no computer
  if (stage == Stage::Help) ClickMenuBar(form, Item(form, names::kHelpItem));
  if (stage == Stage::Play || stage == Stage::Full) ClickButton(form, names::kContinueButton);
  if (stage == Stage::Full) {
    for (int k : SticksIn(form, StickState::Free)) form.slika_MouseDown(k);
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
  void eachKeyInEachPhase();
  void okByKeyLeavesSetUpExactlyAsBeforeHelp();
};

void KeyboardTest::eachKeyInEachPhase() {
  using K = std::vector<Qt::Key>;
  struct Case {
    Stage stage;
    K keys;
    Stage after;  // where the keys lead; the same stage means nothing changed
  };
  const K quiet[] = {{Qt::Key_Return}, {Qt::Key_Enter},   {Qt::Key_Escape},
                     {Qt::Key_Tab},    {Qt::Key_Backtab}, {Qt::Key_Tab, Qt::Key_Tab}};
  std::vector<Case> cases = {
      {Stage::SetUp, {Qt::Key_Space}, Stage::Play},  // "Continue", as a click on it
      {Stage::SetUp, {Qt::Key_Tab, Qt::Key_Space}, Stage::Play},
      {Stage::Help, {Qt::Key_Space}, Stage::SetUp},  // "OK", never the covered "Continue"
      {Stage::Help, {Qt::Key_Tab, Qt::Key_Space}, Stage::SetUp},
      {Stage::Help, {Qt::Key_Backtab, Qt::Key_Tab, Qt::Key_Space}, Stage::SetUp},
  };
  for (Stage stage : {Stage::SetUp, Stage::Help, Stage::Play, Stage::Full}) {
    for (const K& keys : quiet) cases.push_back({stage, keys, stage});
    if (stage == Stage::Play || stage == Stage::Full) {
      cases.push_back({stage, {Qt::Key_Space}, stage});
      cases.push_back({stage, {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return}, stage});
    }
  }
  for (const Case& c : cases) {
    ShownForm shown;
    Form1& form = *shown.form;
    Reach(form, c.stage);
    const std::string what = std::string(StageName(c.stage)) + ", keys " + KeyNames(c.keys);
    QCOMPARE(StageOf(form.game()), c.stage);
    const GameState before = StateOf(form.game());
    const QWidget* keyboard = form.focusWidget();
    const int beeps = shown.beep.count;
    Keys(form, c.keys);
    QVERIFY2(StageOf(form.game()) == c.after, what.c_str());
    QVERIFY2(shown.beep.count == beeps, what.c_str());
    if (c.after == c.stage) {
      QVERIFY2(StateOf(form.game()) == before, what.c_str());
      QVERIFY2(form.focusWidget() == keyboard, what.c_str());
    }
    // The window shows the phase the keys led to, and the keyboard is with its one button.
    const std::string fault = WindowFault(form);
    QVERIFY2(fault.empty(), (what + ": " + fault).c_str());
  }
}

void KeyboardTest::okByKeyLeavesSetUpExactlyAsBeforeHelp() {
  ShownForm shown;
  Form1& form = *shown.form;
  Activate(form);
  const GameState before = StateOf(form.game());
  QCOMPARE(form.focusWidget(), Find<QWidget>(form, names::kContinueButton));
  const QImage look = GrabClient(form);
  ClickMenuBar(form, Item(form, names::kHelpItem));
  QCOMPARE(form.game().phase(), Phase::HelpShown);
  QCOMPARE(form.focusWidget(), Find<QWidget>(form, names::kHelpOkButton));
  Keys(form, {Qt::Key_Space});
  QVERIFY(StateOf(form.game()) == before);
  QCOMPARE(form.focusWidget(), Find<QWidget>(form, names::kContinueButton));
  const std::string fault = WindowFault(form);
  QVERIFY2(fault.empty(), fault.c_str());
  QCOMPARE(GrabClient(form), look);
}

}  // namespace quelt::window::testing

QUELT_TEST_MAIN(quelt::window::testing::KeyboardTest)
#include "keyboard_test.moc"
