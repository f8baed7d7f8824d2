// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Time from a press on a stick to the end of the repaint that shows its result, the computer's
// reply included, on the fresh board and in mid-game, in the game's own window. Run on the
// offscreen platform; prints the median and the 90th percentile in microseconds.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/quelt_application.h"
#include "app/system_beep.h"
#include "board_fixtures.h"
#include "test_doubles.h"
#include "window/board_view.h"
#include "window/control_names.h"
#include "window/form1.h"

namespace {

using quelt::window::BoardView;
using quelt::window::Form1;
namespace names = quelt::window::names;

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// The desktop's beep, with the beeps it was asked for counted.
struct CountedBeep final : quelt::window::Beep {
  void Sound() override {
    ++count;
    desktop.Sound();
  }
  quelt::app::SystemBeep desktop;
  int count = 0;
};

[[noreturn]] void Stop(const char* why) {
  std::fprintf(stderr, "press_latency: %s\n", why);
  std::abort();
}

// A board pixel in the middle of the stick, clear of the overlaps at its ends.
QPoint MiddleOf(quelt::StickIndex k) {
  const QRect r = quelt::window::StickRect(k);
  return {r.left() + r.width() / 2, r.top() + r.height() / 2};
}

void StartGame(Form1& form) {
  form.findChild<QAction*>(QLatin1String(names::kGameItems.at(0)))->trigger();
  form.findChild<QPushButton*>(QLatin1String(names::kContinueButton))->click();
  QApplication::processEvents();
}

// Presses a random free stick, then lets the event loop paint; returns the time both took.
double TimedPress(const quelt::Game& game, BoardView& board, PaintCounter& counter,
                  std::mt19937& engine) {
  const std::vector<quelt::StickIndex> free = quelt::testing::FreeSticks(game.sticks());
  if (free.empty()) Stop("the board filled before the timed press");
  const quelt::StickIndex index = free.at(engine() % free.size());
  const QPoint at = BoardView::BoardToWidget(MiddleOf(index));
  const int paintsBefore = counter.paints;
  const auto start = std::chrono::steady_clock::now();
  QTest::mousePress(&board, Qt::LeftButton, {}, at);
  QApplication::processEvents();
  const auto end = std::chrono::steady_clock::now();
  QTest::mouseRelease(&board, Qt::LeftButton, {}, at);
  if (game.sticks().GetStickState(index) == quelt::StickState::Free) {
    Stop("the press drew no stick");
  }
  if (counter.paints == paintsBefore) Stop("the result was never painted");
  return std::chrono::duration<double, std::micro>(end - start).count();
}

// A press on a border stick, refused with a beep: the time until the beep has been handed to the
// sound system.
double TimedRefusal(const quelt::Game& game, BoardView& board, const CountedBeep& beep) {
  const std::vector<quelt::StickIndex> drawn =
      quelt::testing::SticksIn(game.sticks(), quelt::StickState::Drawn);
  if (drawn.empty()) Stop("no drawn stick to press");
  const QPoint at = BoardView::BoardToWidget(MiddleOf(drawn.front()));
  const int beepsBefore = beep.count;
  const auto start = std::chrono::steady_clock::now();
  QTest::mousePress(&board, Qt::LeftButton, {}, at);
  QApplication::processEvents();
  const auto end = std::chrono::steady_clock::now();
  QTest::mouseRelease(&board, Qt::LeftButton, {}, at);
  if (beep.count != beepsBefore + 1) Stop("the refused press did not beep");
  return std::chrono::duration<double, std::micro>(end - start).count();
}

void Report(const char* name, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  std::printf("%s_median_us %.1f\n%s_p90_us %.1f\n", name, samples[samples.size() / 2], name,
              samples[samples.size() * 9 / 10]);
}

}  // namespace

int main(int argc, char* argv[]) {
  quelt::app::QueltApplication app(argc, argv);
  // Repeatable games: the computer's choices follow one seed, whatever the time of day.
  quelt::testing::SeededRandom random(2004);
  CountedBeep beep;
  quelt::Game game(random);
  Form1 form(game, beep);
  form.show();
  auto* board = form.findChild<BoardView*>(QLatin1String(names::kBoard));
  PaintCounter counter;
  board->installEventFilter(&counter);
  // Blue first against the computer: every timed press gets a reply.
  form.findChild<QAction*>(QLatin1String(names::kFirstPlayerItems.at(0)))->trigger();
  std::mt19937 engine(76);
  const int samples = 61;

  if (argc > 1 && std::string(argv[1]) == "--beep") {
    StartGame(form);
    std::printf("beep_first_us %.1f\n", TimedRefusal(game, *board, beep));
    std::vector<double> later;
    for (int i = 0; i < samples; ++i) later.push_back(TimedRefusal(game, *board, beep));
    Report("beep", later);
    return 0;
  }

  std::vector<double> fresh;
  for (int i = 0; i < samples; ++i) {
    StartGame(form);
    fresh.push_back(TimedPress(game, *board, counter, engine));
  }
  std::vector<double> midGame;
  for (int i = 0; i < samples; ++i) {
    StartGame(form);
    for (int move = 0; move < 25; ++move) TimedPress(game, *board, counter, engine);
    midGame.push_back(TimedPress(game, *board, counter, engine));
  }
  Report("press_fresh", fresh);
  Report("press_midgame", midGame);
  return 0;
}
