// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The keyboard, phase by phase: Space presses the button that has the keyboard ("Continue" in
// Set-up, "OK" while the help panel shows), Tab moves only between shown, uncovered buttons,
// and no key does anything in play or reaches a control that is hidden or covered.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace quelt::ui::testing {

namespace {

enum class Phase { SetUp, Help, Play, Full };

// What the window shows, for telling the phases apart and for comparing before and after.
struct Shown {
  bool helpPanel;
  bool continueShown;
  bool boardShown;
  bool boardEnabled;
  bool helpMenu;
  bool optionsMenu;
  int freeSticks;
  int beeps;
  const QWidget* keyboard;  // the control with the keyboard focus
  bool operator==(const Shown&) const = default;
};

Shown ShownBy(const Form1& form) {
  return {!Find<QWidget>(form, "Picture2")->isHidden(),
          !Find<QWidget>(form, "Command2")->isHidden(),
          !Find<QWidget>(form, "Picture1")->isHidden(),
          Find<QWidget>(form, "Picture1")->isEnabled(),
          Item(form, "pomoc")->isEnabled(),
          Find<QMenu>(form, "op")->menuAction()->isEnabled(),
          static_cast<int>(SticksIn(form, StickState::Free).size()),
          form.beepCount(),
          form.focusWidget()};
}

Phase PhaseOf(const Shown& s) {
  if (s.helpPanel) return Phase::Help;
  if (s.continueShown) return Phase::SetUp;
  return s.freeSticks == 0 ? Phase::Full : Phase::Play;
}

// The window as a player has it: active, so that it takes the keyboard.
void Activate(Form1& form) {
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) qFatal("the window never became active");
}

void Reach(Form1& form, Phase phase) {
  Activate(form);
  ChooseHumanBlueFirst(form);  // two people, so a full board needs no computer
  if (phase == Phase::Help) ClickMenuBar(form, Item(form, "pomoc"));
  if (phase == Phase::Play || phase == Phase::Full) ClickButton(form, "Command2");
  if (phase == Phase::Full) {
    for (int k : SticksIn(form, StickState::Free))
      form.slika_MouseDown(static_cast<std::int16_t>(k));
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
    Phase phase;
    K keys;
    Phase after;  // the phase the keys lead to; the same phase means nothing changed
  };
  const K quiet[] = {{Qt::Key_Return}, {Qt::Key_Enter},   {Qt::Key_Escape},
                     {Qt::Key_Tab},    {Qt::Key_Backtab}, {Qt::Key_Tab, Qt::Key_Tab}};
  std::vector<Case> cases = {
      {Phase::SetUp, {Qt::Key_Space}, Phase::Play},  // "Continue", as a click on it
      {Phase::SetUp, {Qt::Key_Tab, Qt::Key_Space}, Phase::Play},
      {Phase::Help, {Qt::Key_Space}, Phase::SetUp},  // "OK", never the covered "Continue"
      {Phase::Help, {Qt::Key_Tab, Qt::Key_Space}, Phase::SetUp},
      {Phase::Help, {Qt::Key_Backtab, Qt::Key_Tab, Qt::Key_Space}, Phase::SetUp},
  };
  for (Phase phase : {Phase::SetUp, Phase::Help, Phase::Play, Phase::Full}) {
    for (const K& keys : quiet) cases.push_back({phase, keys, phase});
    if (phase == Phase::Play || phase == Phase::Full) {
      cases.push_back({phase, {Qt::Key_Space}, phase});
      cases.push_back({phase, {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return}, phase});
    }
  }
  for (const Case& c : cases) {
    ShownForm shown;
    Form1& form = *shown.form;
    Reach(form, c.phase);
    const Shown before = ShownBy(form);
    QCOMPARE(PhaseOf(before), c.phase);
    Keys(form, c.keys);
    const Shown after = ShownBy(form);
    const std::string what = "phase " + std::to_string(static_cast<int>(c.phase)) + ", " +
                             std::to_string(c.keys.size()) + " keys, first " +
                             std::to_string(c.keys.front());
    QVERIFY2(PhaseOf(after) == c.after, what.c_str());
    QVERIFY2(after.beeps == before.beeps, what.c_str());
    if (c.after == c.phase) {
      QVERIFY2(after == before, what.c_str());
    }
    // No key ever reaches "Continue" under the panel, nor a control that is hidden.
    if (after.helpPanel) QVERIFY2(!Find<QWidget>(form, "Command2")->isEnabled(), what.c_str());
    if (after.keyboard != nullptr) QVERIFY2(after.keyboard->isVisible(), what.c_str());
  }
}

void KeyboardTest::okByKeyLeavesSetUpExactlyAsBeforeHelp() {
  ShownForm shown;
  Form1& form = *shown.form;
  Activate(form);
  const Shown before = ShownBy(form);
  QCOMPARE(before.keyboard, Find<QWidget>(form, "Command2"));
  const QImage look = GrabClient(form);
  ClickMenuBar(form, Item(form, "pomoc"));
  QCOMPARE(form.focusWidget(), Find<QWidget>(form, "Command1"));
  Keys(form, {Qt::Key_Space});
  QCOMPARE(ShownBy(form), before);
  QCOMPARE(GrabClient(form), look);
}

}  // namespace quelt::ui::testing

QUELT_TEST_MAIN(quelt::ui::testing::KeyboardTest)
#include "keyboard_test.moc"
