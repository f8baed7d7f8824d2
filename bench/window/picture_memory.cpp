// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// What the window holds of its pictures in memory. A window decodes a drawing the first time it
// paints it, and only the one for its screen's density, so each step of a game should grow the
// heap by the drawings it first paints, at this density, and never by those for the other:
//   built the window built, not yet shown: only the pointer's drawing, for the cursor
//   help  the help panel first shown: the wood and the logo
//   play  "Continue": Blue's token in the turn indicator
//   game  a whole game between two people: Yellow's token on the cells Yellow claims
//   again the help panel shown again in a new game: nothing more
// For each step prints the heap's growth (malloc's count of the bytes in use, large blocks
// included) and the decoded sizes of that step's drawings at this density and at the other, in
// kilobytes. Run on the offscreen platform at QT_SCALE_FACTOR 1 or 2.
#include <malloc.h>
#include <QAction>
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
#include "window/board_view.h"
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
  const double unbuilt = HeapKilobytes();
  quelt::Game game(random);
  quelt::window::Form1 form(game, beep);
  const double built = HeapKilobytes();
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) Stop("the window was never exposed");
  const bool dense = form.devicePixelRatioF() > 1.0;
  Report("built", built - unbuilt, {"cursor.png"}, dense);
  // Every step through the window's controls, as a player takes it.
  auto trigger = [&form](const char* name) {
    auto* item = form.findChild<QAction*>(QLatin1String(name));
    if (item == nullptr) Stop("a menu item is missing");
    item->trigger();
  };
  auto click = [&form](const char* name) {
    auto* button = form.findChild<QPushButton*>(QLatin1String(name));
    if (button == nullptr) Stop("a button is missing");
    button->click();
  };
  auto* board = form.findChild<QWidget*>(QLatin1String(names::kBoard));
  if (board == nullptr) Stop("the board is missing");

  double before = HeapKilobytes();
  trigger(names::kHelpItem);
  double after = HeapKilobytes();
  Report("help", after - before, {"wood.jpg", "logo.png"}, dense);

  click(names::kHelpOkButton);
  trigger(names::kOpponentItems.at(0));
  trigger(names::kFirstPlayerItems.at(0));
  before = HeapKilobytes();
  click(names::kContinueButton);
  after = HeapKilobytes();
  Report("play", after - before, {"blue_token.png"}, dense);

  before = after;
  // Presses in the middle of sticks from all over the board, so both players claim cells.
  for (auto free = quelt::testing::FreeSticks(game.sticks()); !free.empty();
       free = quelt::testing::FreeSticks(game.sticks())) {
    const QRect stick = quelt::window::StickRect(free.at(free.size() * 7 / 13));
    const QPoint middle = quelt::window::BoardView::BoardToWidget(stick.center());
    QTest::mouseClick(board, Qt::LeftButton, {}, middle);
    if (quelt::testing::FreeSticks(game.sticks()) == free) Stop("a press drew no stick");
  }
  if (game.Score(quelt::Player::Yellow) == 0) Stop("Yellow claimed no cell");
  after = HeapKilobytes();
  Report("game", after - before, {"yellow_token.png"}, dense);

  trigger(names::kGameItems.at(0));
  before = HeapKilobytes();
  trigger(names::kHelpItem);
  after = HeapKilobytes();
  Report("again", after - before, {}, dense);
  return 0;
}
