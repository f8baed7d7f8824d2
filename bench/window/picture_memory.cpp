// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// What the window holds of its pictures in memory. A window decodes a drawing the first time it
// paints it, and only the one for its screen's density, so each step of a game should grow the
// heap by the drawings it first paints, at this density, and never by those for the other:
//   help  the help panel first shown: the wood and the logo
//   play  "Continue": Blue's token in the turn indicator
//   game  a whole game between two people: Yellow's token on the cells Yellow claims
//   again the help panel shown again in a new game: nothing more
// For each step prints the heap's growth (malloc's count of the bytes in use, large blocks
// included) and the decoded sizes of that step's drawings at this density and at the other, in
// kilobytes. Run on the offscreen platform at QT_SCALE_FACTOR 1 or 2.
#include <malloc.h>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "app/quelt_application.h"
#include "board_fixtures.h"
#include "test_doubles.h"
#include "window/control_names.h"
#include "window/form1.h"

namespace {

namespace names = quelt::window::names;

struct SilentBeep final : quelt::window::Beep {
  void Sound() override {}
};

[[noreturn]] void Stop(const char* why) {
  std::fprintf(stderr, "picture_memory: %s\n", why);
  std::abort();
}

double HeapKilobytes() {
  QApplication::processEvents();
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

// The decoded size of a built-in drawing, as the window keeps it: in the format it is stored in.
double DrawingKilobytes(const char* name, bool doubled) {
  QString file = QStringLiteral(":/pictures/") + QLatin1String(name);
  if (doubled) file.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
  const QImage image(file);
  if (image.isNull()) Stop("a built-in drawing is missing");
  return static_cast<double>(image.sizeInBytes()) / 1024.0;
}

void Report(const char* step, double grown, std::initializer_list<const char*> drawings,
            bool dense) {
  double here = 0, other = 0;
  for (const char* name : drawings) {
    here += DrawingKilobytes(name, dense);
    other += DrawingKilobytes(name, !dense);
  }
  std::printf("%s_heap_kib %.1f\n%s_here_kib %.1f\n%s_other_kib %.1f\n", step, grown, step, here,
              step, other);
}

}  // namespace

int main(int argc, char* argv[]) {
  quelt::app::QueltApplication app(argc, argv);
  quelt::testing::ScriptedRandom random;
  SilentBeep beep;
  quelt::window::Form1 form(beep, random);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) Stop("the window was never exposed");
  const bool dense = form.devicePixelRatioF() > 1.0;
  auto click = [&form](const char* name) {
    auto* button = form.findChild<QPushButton*>(QLatin1String(name));
    if (button == nullptr) Stop("a button is missing");
    button->click();
  };

  double before = HeapKilobytes();
  form.pomoc_Click();
  double after = HeapKilobytes();
  Report("help", after - before, {"wood.jpg", "logo.png"}, dense);

  form.Command1_Click();
  form.oki_Click(0);
  form.wg_Click(0);
  before = HeapKilobytes();
  click(names::kContinueButton);
  after = HeapKilobytes();
  Report("play", after - before, {"blue_token.png"}, dense);

  before = after;
  // Sticks from all over the board, so both players claim cells.
  for (auto free = quelt::testing::FreeSticks(form.game().sticks()); !free.empty();
       free = quelt::testing::FreeSticks(form.game().sticks())) {
    form.slika_MouseDown(free.at(free.size() * 7 / 13));
    QApplication::processEvents();
  }
  if (!form.game().BoardFull()) Stop("the game did not end");
  if (form.game().Score(quelt::Player::Yellow) == 0) Stop("Yellow claimed no cell");
  after = HeapKilobytes();
  Report("game", after - before, {"yellow_token.png"}, dense);

  form.menu_Click(0);
  before = HeapKilobytes();
  form.pomoc_Click();
  after = HeapKilobytes();
  Report("again", after - before, {}, dense);
  return 0;
}
