// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// What the window shows: where sticks and tokens lie, the first view, tokens, the last move, the
// turn indicator, the help panel and the pictures, checked on grabbed pixels.
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <map>
#include <stdexcept>

#include "ui_test_support.h"
#include "window/help_panel.h"

namespace quelt::window::testing {

namespace {

const QRgb kPureBlue = qRgb(0, 0, 255) & 0xFFFFFF;
const char* const kBoardLabels[] = {names::kBlueHeading, names::kYellowHeading,
                                    names::kScoreLabels.at(0), names::kScoreLabels.at(1)};

// Board rectangle of a control on the board.
QRect OnBoard(const QWidget* control) {
  return control->geometry().translated(-kSunkenEdge, -kSunkenEdge);
}

QImage Region(const QImage& client, const QRect& boardRect) {
  return client.copy(boardRect.translated(kSunkenEdge, kSunkenEdge));
}

// What the Wayland compositor was asked for the newest top-level window, read from its log of
// the protocol requests (tools/wayland-session.sh keeps one), the last value of each: the title,
// and the least and the most size, which must be one size. That size is the window's content, or
// the content and the frame Qt draws around it (`frame`, as the window reports its margins), as
// Qt 6.8 sends it; then Qt must also have given the compositor that size as the window's own.
// Weston 10 logs `client 0x... rq ...`, weston 14 `client 0x... (PID n) rq ...`.
// The requests of the newest top-level window, the last value of each, as the log holds them.
struct ToplevelRequests {
  int seen = 0;  // request lines read
  QString toplevel, minSize, maxSize, title, geometry;
};

ToplevelRequests ReadProtocolLog(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) qFatal("cannot read %s", qPrintable(path));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  static const QRegularExpression requestLine(
      QStringLiteral(R"(client (0x[0-9a-f]+)(?: \(PID \d+\))? rq (xdg_\w+@\d+)\.(\w+)\((.*)\)$)"));
  static const QRegularExpression created(QStringLiteral(R"(^new id (xdg_toplevel@\d+)$)"));
  // The newest window is the newest xdg_toplevel; its requests follow on the same object, its
  // window geometry on the xdg_surface that made it.
  ToplevelRequests r;
  QString client, surface;
  for (const QString& line : lines) {
    const QRegularExpressionMatch m = requestLine.match(line);
    if (!m.hasMatch()) continue;
    ++r.seen;
    const QString object = m.captured(2), call = m.captured(3), arguments = m.captured(4);
    const QRegularExpressionMatch made = created.match(arguments);
    if (call == QLatin1String("get_toplevel") && made.hasMatch()) {
      client = m.captured(1);
      surface = object;
      r.toplevel = made.captured(1);
      r.minSize = r.maxSize = r.title = r.geometry = QString();
      continue;
    }
    if (m.captured(1) != client) continue;
    if (object == r.toplevel && call == QLatin1String("set_min_size")) r.minSize = arguments;
    if (object == r.toplevel && call == QLatin1String("set_max_size")) r.maxSize = arguments;
    if (object == r.toplevel && call == QLatin1String("set_title")) r.title = arguments;
    if (object == surface && call == QLatin1String("set_window_geometry")) r.geometry = arguments;
  }
  return r;
}

void CompositorWasAskedForAFixedSize(QSize content, QMargins frame) {
  const QString path = qEnvironmentVariable("QUELT_WAYLAND_PROTOCOL_LOG");
  if (path.isEmpty()) QSKIP("no log of the compositor's protocol requests to read");
  static const QRegularExpression sizePair(QStringLiteral(R"(^(\d+), (\d+)$)"));
  static const QRegularExpression rectangle(QStringLiteral(R"(^-?\d+, -?\d+, (\d+), (\d+)$)"));
  // The window's requests reach the compositor, and its log, while the window settles: Qt 6.8
  // sends the window geometry with a later commit than the sizes. So the log is read until it
  // holds every request the checks below look at, or for ten seconds; then they judge it.
  ToplevelRequests r;
  const bool complete = QTest::qWaitFor(
      [&] {
        r = ReadProtocolLog(path);
        const bool sized = !r.minSize.isEmpty() && !r.maxSize.isEmpty();
        const bool contentOnly =
            r.minSize == QStringLiteral("%1, %2").arg(content.width()).arg(content.height());
        return !r.title.isEmpty() && sized && (contentOnly || !r.geometry.isEmpty());
      },
      10000);
  if (!complete) qWarning("in ten seconds the log never held every request the checks read");
  QVERIFY2(r.seen > 0, "the log holds no request line it can read");
  QVERIFY2(!r.toplevel.isEmpty(), "the compositor saw no top-level window");
  QCOMPARE(r.title, QStringLiteral("\"Quelt v1.00\""));
  const QRegularExpressionMatch least = sizePair.match(r.minSize);
  QVERIFY2(least.hasMatch(), qPrintable(QStringLiteral("least size: \"%1\"").arg(r.minSize)));
  QCOMPARE(r.maxSize, r.minSize);
  const QSize fixed(least.captured(1).toInt(), least.captured(2).toInt());
  const QSize framed = content.grownBy(frame);
  if (fixed == content) return;
  QCOMPARE(fixed, framed);
  const QRegularExpressionMatch own = rectangle.match(r.geometry);
  QVERIFY2(own.hasMatch(), qPrintable(QStringLiteral("window geometry: \"%1\"").arg(r.geometry)));
  QCOMPARE(QSize(own.captured(1).toInt(), own.captured(2).toInt()), fixed);
}

// Starts a game between two people and closes cell (2, 2) with its four sides: Blue, Yellow,
// Blue, then Yellow closes it.
void ClaimCell22ForYellow(Form1& form) {
  StartHumanGame(form);
  const CellSideIndexes sides = CellSides(2, 2);
  for (int k : {sides.top, sides.bottom, sides.left, sides.right}) PressStick(form, k);
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void sticksLieOnTheGrid_data();
  void sticksLieOnTheGrid();
  void noStickOutsideTheSlots();
  void tokensLieInTheirCells_data();
  void tokensLieInTheirCells();
  void firstViewShowsTheOctagonOnPaper();
  void boardLabelsStayPureBlueWhileTheBoardIsDisabled();
  void continueLiesOverTheBoard();
  void claimedCellShowsTheTokenAndItSurvivesHideAndShow();
  void boardIsPaintedAgainAfterEveryChange();
  void boardIsDrawnAgainSharpAtAnotherPixelDensity();
  void lastMoveShowsRedUntilTheNextPress();
  void pressAtAnOverlapGoesToTheHigherIndex_data();
  void pressAtAnOverlapGoesToTheHigherIndex();
  void sunkenEdgeTakesNoPress();
  void indicatorShowsThePlayerToMove();
  void helpPanelLayout();
  void helpTextIsThreeParagraphs();
  void picturesHaveTheirSizesAndTransparency_data();
  void picturesHaveTheirSizesAndTransparency();
  void tokensAndLogoAreTransparentAtTheirEdges();
  void handPointerHoldsOverTheWholeWindow();
  void windowIsFixedAt347By347BelowTheMenuBar();
};

// Where the board puts things, in board pixels: a stick starts a pixel before its grid point (so
// the sticks of grid line 0 begin under the sunken edge), a token lies 10 pixels into its cell.
void WindowTest::sticksLieOnTheGrid_data() {
  QTest::addColumn<int>("stick");
  QTest::addColumn<QRect>("rect");
  QTest::newRow("horizontal 45, line 4 at position 5") << 45 << QRect(169, 135, 36, 9);
  QTest::newRow("vertical 164, line 5 at position 4") << 164 << QRect(169, 135, 9, 41);
  QTest::newRow("horizontal 3, line 0 under the edge") << 3 << QRect(101, -1, 36, 9);
  QTest::newRow("vertical 216, the last line") << 216 << QRect(339, 203, 9, 41);
}

void WindowTest::sticksLieOnTheGrid() {
  QFETCH(int, stick);
  QFETCH(QRect, rect);
  QCOMPARE(StickRect(stick), rect);
}

void WindowTest::noStickOutsideTheSlots() {
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, StickRect(kSlotCount));
}

void WindowTest::tokensLieInTheirCells_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::addColumn<QPoint>("corner");
  QTest::newRow("top row") << 0 << 3 << QPoint(112, 10);
  QTest::newRow("left column") << 4 << 0 << QPoint(10, 146);
  QTest::newRow("bottom row") << 9 << 6 << QPoint(214, 316);
}

void WindowTest::tokensLieInTheirCells() {
  QFETCH(int, row);
  QFETCH(int, column);
  QFETCH(QPoint, corner);
  QCOMPARE(TokenPosition({row, column}), corner);
}

void WindowTest::firstViewShowsTheOctagonOnPaper() {
  ShownForm shown;
  Form1& form = *shown.form;
  const QImage client = GrabClient(form);
  const QImage paper = PictureImage("paper.png");
  QCOMPARE(client.size(), QSize(347, 347));

  // Every stick on the board: the octagon's border drawn, black, the inside free, green; each
  // with a black frame at its edge (whichever edge lies inside the visible area).
  const QRect underContinue =
      Find<QWidget>(form, names::kContinueButton)->geometry().translated(-2, -2);
  std::map<StickState, int> sticks;
  for (int k = 0; k < kSlotCount; ++k) {
    const StickState state = GameOf(form).sticks().GetStickState(k);
    if (state == StickState::Hidden) continue;
    ++sticks[state];
    const QPoint inside = InsideStick(k);
    if (underContinue.contains(inside)) continue;
    QCOMPARE(AtBoard(client, inside), ShownStickColour(k, state));
    const QRect r = StickRect(k);
    const QPoint frame = IsHorizontal(k) ? QPoint(inside.x(), r.top() >= 0 ? r.top() : r.bottom())
                                         : QPoint(r.left() >= 0 ? r.left() : r.right(), inside.y());
    QCOMPARE(AtBoard(client, frame), kShownDrawn);
  }
  QCOMPARE(sticks, (std::map<StickState, int>{{StickState::Free, 132}, {StickState::Drawn, 40}}));

  // Everywhere else the bare paper shows: the hidden slots' places, the cells (no token yet)
  // and the indicator's corner, except under the labels and the "Continue" button.
  std::vector<QRect> covered;
  for (const char* name : kBoardLabels) covered.push_back(OnBoard(Find<QWidget>(form, name)));
  covered.push_back(underContinue);
  for (int y = 0; y < 345; ++y) {
    for (int x = 0; x < 345; ++x) {
      const QPoint at(x, y);
      if (StickShownAt(GameOf(form), at) >= 0) continue;
      bool skip = false;
      for (const QRect& r : covered) skip = skip || r.contains(at);
      if (skip) continue;
      if (AtBoard(client, at) != (paper.pixel(at) & 0xFFFFFF)) {
        QFAIL(qPrintable(QStringLiteral("board pixel (%1, %2) is not paper").arg(x).arg(y)));
      }
    }
  }
  QVERIFY(!Find<QWidget>(form, names::kTurnIndicator)->isVisible());
}

void WindowTest::boardLabelsStayPureBlueWhileTheBoardIsDisabled() {
  ShownForm shown;
  Form1& form = *shown.form;
  const QImage paper = PictureImage("paper.png");
  QVERIFY(!Find<QWidget>(form, names::kBoard)->isEnabled());
  const QImage disabled = GrabClient(form);

  Item(form, names::kFirstPlayerItems.at(0))->trigger();
  ClickButton(form, names::kContinueButton);
  QVERIFY(Find<QWidget>(form, names::kBoard)->isEnabled());
  const QImage enabled = GrabClient(form);

  for (const char* name : kBoardLabels) {
    const QRect r = OnBoard(Find<QWidget>(form, name));
    QCOMPARE(Region(disabled, r), Region(enabled, r));
    // The text is pure blue, blended only with the paper at its edges: never grey.
    int pureBlue = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb c = AtBoard(disabled, QPoint(x, y));
        const QRgb p = paper.pixel(x, y);
        pureBlue += c == kPureBlue;
        QVERIFY2(qBlue(c) + 2 >= qBlue(p) && qRed(c) <= qRed(p) + 2 && qGreen(c) <= qGreen(p) + 2,
                 name);
      }
    }
    QVERIFY2(pureBlue >= 8, name);
  }
  QCOMPARE(Find<PlainLabel>(form, names::kBlueHeading)->text(), QStringLiteral("Blue"));
  QCOMPARE(Find<PlainLabel>(form, names::kYellowHeading)->text(), QStringLiteral("Yellow"));
  QCOMPARE(Find<PlainLabel>(form, names::kScoreLabels.at(0))->text(), QStringLiteral("0"));
  QCOMPARE(Find<PlainLabel>(form, names::kScoreLabels.at(1))->text(), QStringLiteral("0"));
}

void WindowTest::continueLiesOverTheBoard() {
  ShownForm shown;
  Form1& form = *shown.form;
  auto* command2 = Find<QPushButton>(form, names::kContinueButton);
  QVERIFY(command2->isVisible());
  QCOMPARE(command2->geometry(), QRect(136, 152, 81, 25));
  QCOMPARE(command2->text(), QStringLiteral("Continue"));
  QCOMPARE(Client(form)->childAt(command2->geometry().center()), command2);
  // What shows there is the button, not the sticks beneath it.
  const QImage client = GrabClient(form);
  const QRect under = command2->geometry().translated(-2, -2).adjusted(2, 2, -2, -2);
  int hidden = 0;
  for (int k = 0; k < kSlotCount; ++k) {
    const QPoint inside = InsideStick(k);
    const StickState state = GameOf(form).sticks().GetStickState(k);
    if (state == StickState::Hidden || !under.contains(inside)) continue;
    ++hidden;
    QVERIFY(AtBoard(client, inside) != ShownStickColour(k, state));
  }
  QVERIFY(hidden >= 3);
}

void WindowTest::claimedCellShowsTheTokenAndItSurvivesHideAndShow() {
  ShownForm shown;
  Form1& form = *shown.form;
  ClaimCell22ForYellow(form);
  QVERIFY(GameOf(form).ClaimedBy({2, 2}) == Player::Yellow);
  QCOMPARE(Find<PlainLabel>(form, names::kScoreLabels.at(1))->text(), QStringLiteral("1"));

  const QPoint at = TokenPosition({2, 2});
  const QImage yellow = PictureImage("yellow_token.png");
  const QImage before = GrabClient(form);
  QVERIFY(ShowsPictureOverPaper(before, yellow, at));

  form.showMinimized();
  form.hide();
  form.showNormal();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QCOMPARE(GrabClient(form), before);

  // A new game clears the claims, and the token is gone.
  Item(form, names::kGameItems.at(0))->trigger();
  QVERIFY(!GameOf(form).ClaimedBy({2, 2}).has_value());
  const QImage paper = PictureImage("paper.png");
  const QImage after = GrabClient(form);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      QCOMPARE(AtBoard(after, at + QPoint(x, y)), paper.pixel(at + QPoint(x, y)) & 0xFFFFFF);
    }
  }
}

// The window draws the board from the game's state when it paints, so each move must bring a
// paint of the board over the stick drawn; a grab would paint anew and hide a missing one.
void WindowTest::boardIsPaintedAgainAfterEveryChange() {
  struct PaintWatcher : QObject {
    QRegion painted;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
      return QObject::eventFilter(watched, event);
    }
  } watcher;
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  auto* board = Find<BoardView>(form, names::kBoard);
  board->installEventFilter(&watcher);
  for (const int stick : {45, 164, 13}) {
    QTest::qWait(20);  // any paint still due arrives first
    watcher.painted = QRegion();
    PressStick(form, stick);
    const QRect drawn(BoardView::BoardToWidget(StickRect(stick).topLeft()),
                      StickRect(stick).size());
    QTRY_VERIFY2(watcher.painted.contains(drawn), qPrintable(QString::number(stick)));
  }
}

// The board is painted at the density of the screen it is on: drawn at a density of 2 (the window
// moved to a denser screen) the paper and the claimed cell's token come from their double-size
// drawings, pixel for pixel, not from the small ones enlarged.
void WindowTest::boardIsDrawnAgainSharpAtAnotherPixelDensity() {
  ShownForm shown;
  Form1& form = *shown.form;
  ClaimCell22ForYellow(form);

  auto* board = Find<BoardView>(form, names::kBoard);
  QImage dense(board->size() * 2, QImage::Format_RGB32);
  dense.setDevicePixelRatio(2.0);
  board->render(&dense);
  const QImage token = QImage(QStringLiteral(":/pictures/yellow_token@2x.png"))
                           .convertToFormat(QImage::Format_ARGB32);
  const QImage paper =
      QImage(QStringLiteral(":/pictures/paper@2x.png")).convertToFormat(QImage::Format_RGB32);
  const QPoint at = TokenPosition({2, 2});
  const QPoint origin = BoardToClient(at) * 2;
  int opaque = 0;
  for (int y = 0; y < token.height(); ++y) {
    for (int x = 0; x < token.width(); ++x) {
      const QRgb want =
          qAlpha(token.pixel(x, y)) == 255 ? token.pixel(x, y) : paper.pixel(at * 2 + QPoint(x, y));
      if (qAlpha(token.pixel(x, y)) == 255) ++opaque;
      if (qAlpha(token.pixel(x, y)) != 255 && qAlpha(token.pixel(x, y)) != 0) continue;
      QCOMPARE(dense.pixel(origin + QPoint(x, y)) & 0xFFFFFF, want & 0xFFFFFF);
    }
  }
  QVERIFY(opaque > 200);
}

void WindowTest::lastMoveShowsRedUntilTheNextPress() {
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  const QRgb red = kShownLastMove;
  const QRgb black = kShownDrawn;
  const StickBoard& sticks = GameOf(form).sticks();
  PressStick(form, 44);
  QCOMPARE(sticks.GetStickState(44), StickState::LastMove);
  QCOMPARE(AtBoard(GrabClient(form), InsideStick(44)), red);
  PressStick(form, 164, Qt::RightButton);
  QCOMPARE(sticks.GetStickState(44), StickState::Drawn);
  QCOMPARE(sticks.GetStickState(164), StickState::LastMove);
  QImage client = GrabClient(form);
  QCOMPARE(AtBoard(client, InsideStick(44)), black);
  QCOMPARE(AtBoard(client, InsideStick(164)), red);

  // Against the computer the player's stick turns black at once, and the computer's shows red.
  Item(form, names::kGameItems.at(0))->trigger();
  Item(form, names::kOpponentItems.at(1))->trigger();
  shown.random.script = {0.0f};
  ClickButton(form, names::kContinueButton);
  PressStick(form, 44, Qt::MiddleButton);
  client = GrabClient(form);
  QCOMPARE(sticks.GetStickState(44), StickState::Drawn);
  QCOMPARE(AtBoard(client, InsideStick(44)), black);
  const std::vector<int> reds = SticksIn(form, StickState::LastMove);
  QCOMPARE(reds.size(), std::size_t{1});
  QCOMPARE(AtBoard(client, InsideStick(reds.front())), red);
}

// Around grid point (5, 5) four sticks meet in a 9 x 9 square: horizontal 54 (x 135 to 170)
// and 55 (from 169), both at y 169 to 177, and vertical 164 (y 135 to 175) and 165 (from 169),
// both at x 169 to 177. The stick with the higher index lies on top and takes the press.
void WindowTest::pressAtAnOverlapGoesToTheHigherIndex_data() {
  QTest::addColumn<QPoint>("board");
  QTest::addColumn<int>("stick");
  QTest::newRow("inside the square, all four there") << QPoint(171, 171) << 165;
  QTest::newRow("the square's top left corner") << QPoint(169, 169) << 165;
  QTest::newRow("both verticals, no horizontal") << QPoint(170, 175) << 165;
  QTest::newRow("above the square, vertical 164 alone") << QPoint(173, 168) << 164;
  QTest::newRow("right of the verticals, both horizontals") << QPoint(178, 172) << 55;
  QTest::newRow("left of the square, horizontal 54 alone") << QPoint(168, 172) << 54;
}

void WindowTest::pressAtAnOverlapGoesToTheHigherIndex() {
  QFETCH(QPoint, board);
  QFETCH(int, stick);
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  ClickClient(form, BoardToClient(board), Qt::RightButton);
  QCOMPARE(SticksIn(form, StickState::LastMove), std::vector<int>{stick});
}

// The sunken edge belongs to no stick, though the sticks of grid line 0 begin beneath it.
void WindowTest::sunkenEdgeTakesNoPress() {
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  const StickBoard before = GameOf(form).sticks();
  ClickClient(form, BoardToClient(QPoint(120, -1)));  // black stick 3 lies there, cut off
  QCOMPARE(shown.beep.count, 0);
  QVERIFY(GameOf(form).sticks() == before);
  ClickClient(form, BoardToClient(QPoint(120, 0)));
  QCOMPARE(shown.beep.count, 1);
}

void WindowTest::indicatorShowsThePlayerToMove() {
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  const QPoint corner(312, 312);
  QVERIFY(ShowsPictureOverPaper(GrabClient(form), PictureImage("blue_token.png"), corner));
  PressStick(form, 44);
  QCOMPARE(GameOf(form).PlayerToMove(), Player::Yellow);
  QVERIFY(ShowsPictureOverPaper(GrabClient(form), PictureImage("yellow_token.png"), corner));
}

void WindowTest::helpPanelLayout() {
  ShownForm shown;
  Form1& form = *shown.form;
  Item(form, names::kHelpItem)->trigger();
  auto* panel = Find<QWidget>(form, names::kHelpPanel);
  QVERIFY(panel->isVisible());
  QVERIFY(!Find<QWidget>(form, names::kBoard)->isVisible());
  QCOMPARE(panel->parentWidget(), Client(form));
  QCOMPARE(panel->geometry(), QRect(10, 10, 328, 326));
  // Inside the panel, measured from its inner area: the logo at (32, 16) pixels, the text at
  // (10, 80) points, 220 x 165 points, and OK at (180, 205) points, 57 x 23 pixels.
  QCOMPARE(Find<QWidget>(form, names::kLogo)->geometry(), QRect(34, 18, 74, 34));
  QCOMPARE(Find<QWidget>(form, names::kHelpText)->geometry(), QRect(15, 109, 293, 220));
  QCOMPARE(Find<QWidget>(form, names::kHelpOkButton)->geometry(), QRect(242, 275, 57, 23));
  QCOMPARE(Find<QPushButton>(form, names::kHelpOkButton)->text(), QStringLiteral("OK"));

  const QImage client = GrabClient(form);
  const QRgb black = 0;
  // The window's black background around the panel: 10 pixels at the left and the top, 9 at
  // the right and 11 at the bottom.
  for (const QPoint at : {QPoint(0, 0), QPoint(9, 200), QPoint(200, 9), QPoint(338, 200),
                          QPoint(346, 346), QPoint(200, 336)}) {
    QCOMPARE(client.pixel(at) & 0xFFFFFF, black);
  }
  // The wood, with the logo at its natural size, its transparent parts showing the wood.
  const QImage wood = PictureImage("wood.jpg");
  const QImage logo = PictureImage("logo.png");
  const QPoint inner(12, 12);
  QCOMPARE(client.pixel(inner + QPoint(200, 20)) & 0xFFFFFF, wood.pixel(200, 20) & 0xFFFFFF);
  for (int y = 0; y < logo.height(); ++y) {
    for (int x = 0; x < logo.width(); ++x) {
      const QRgb l = logo.pixel(x, y);
      const QPoint at(32 + x, 16 + y);
      const QRgb expected = qAlpha(l) == 255 ? l : wood.pixel(at);
      QCOMPARE(client.pixel(inner + at) & 0xFFFFFF, expected & 0xFFFFFF);
    }
  }
}

void WindowTest::helpTextIsThreeParagraphs() {
  ShownForm shown;
  Form1& form = *shown.form;
  const QString expected = QStringLiteral(
      "  Welcome to Quelt, game programmed by Zemvarik in 2004. Your goal is to get more fields "
      "than your  opponent (computer or human).\rIf you click on green stick it becomes black. "
      "If you surround a field by the non green sticks it becomes yours and you have one more "
      "turn.\r  Good luck. Have a fun.");
  QCOMPARE(Find<HelpLabel>(form, names::kHelpText)->text(), expected);
  Item(form, names::kGameItems.at(0))->trigger();
  Item(form, names::kGameItems.at(0))->trigger();
  QCOMPARE(Find<HelpLabel>(form, names::kHelpText)->text(), expected);

  // On screen: lines of text, each with the left end of its ink. A paragraph starts a new line,
  // and the first and the last are indented by their two spaces.
  Item(form, names::kHelpItem)->trigger();
  auto* label = Find<HelpLabel>(form, names::kHelpText);
  // The label reaches below the panel's inner area and is cut there.
  auto* panel = Find<QWidget>(form, names::kHelpPanel);
  const QRect inner = panel->geometry().adjusted(2, 2, -2, -2);
  const QImage text = GrabClient(form).copy(
      QRect(label->mapTo(Client(form), QPoint(0, 0)), label->size()).intersected(inner));
  struct Line {
    int top;
    int left;
  };
  std::vector<Line> lines;
  bool inLine = false;
  // The OK button lies over the label's lower right part, right of x = 225.
  for (int y = 0; y < text.height(); ++y) {
    int left = -1;
    for (int x = 0; x < 220 && left < 0; ++x) {
      if (qGray(text.pixel(x, y)) < 80) left = x;
    }
    if (left >= 0 && !inLine) lines.push_back({y, left});
    if (left >= 0 && inLine) lines.back().left = std::min(lines.back().left, left);
    inLine = left >= 0;
  }
  QVERIFY2(lines.size() >= 4, "the text should run over several lines");
  const int flush = lines.at(1).left;  // a wrapped line of the welcome text starts flush left
  QVERIFY(lines.front().left >= flush + 4);
  QVERIFY(lines.back().left >= flush + 4);
  // The rule text starts on a line of its own, flush left: some line between the first and
  // the last starts at the margin right after a line that ended early.
  int flushLines = 0;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) flushLines += lines.at(i).left <= flush + 1;
  QVERIFY(flushLines >= 2);
}

void WindowTest::picturesHaveTheirSizesAndTransparency_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("transparent");  // -1: some, not counted
  QTest::newRow("Blue's token") << QStringLiteral("blue_token.png") << QSize(20, 20) << 68;
  QTest::newRow("Yellow's token") << QStringLiteral("yellow_token.png") << QSize(20, 20) << 68;
  QTest::newRow("the board's paper") << QStringLiteral("paper.png") << QSize(350, 350) << 0;
  QTest::newRow("the help panel's wood") << QStringLiteral("wood.jpg") << QSize(325, 325) << 0;
  QTest::newRow("the logo") << QStringLiteral("logo.png") << QSize(74, 34) << -1;
  QTest::newRow("the window's icon") << QStringLiteral("icon.png") << QSize(32, 32) << -1;
  QTest::newRow("the pointing hand") << QStringLiteral("cursor.png") << QSize(32, 32) << -1;
}

void WindowTest::picturesHaveTheirSizesAndTransparency() {
  QFETCH(QString, name);
  QFETCH(QSize, size);
  QFETCH(int, transparent);
  const QImage image = PictureImage(qPrintable(name));
  QCOMPARE(image.size(), size);
  QCOMPARE(window::Picture(name).ForRatio(2.0).size(), size * 2);
  int seen = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) seen += qAlpha(image.pixel(x, y)) == 0;
  }
  if (transparent >= 0) {
    QCOMPARE(seen, transparent);
  } else {
    QVERIFY(seen > 0);
  }
}

void WindowTest::tokensAndLogoAreTransparentAtTheirEdges() {
  // The tokens' corners are the transparent parts; the logo leaves its top five rows empty.
  const QImage token = PictureImage("blue_token.png");
  QCOMPARE(qAlpha(token.pixel(0, 0)), 0);
  QCOMPARE(qAlpha(token.pixel(10, 10)), 255);
  const QImage logo = PictureImage("logo.png");
  for (int x = 0; x < logo.width(); ++x) {
    for (int y = 0; y < 5; ++y) QCOMPARE(qAlpha(logo.pixel(x, y)), 0);
  }
}

void WindowTest::handPointerHoldsOverTheWholeWindow() {
  ShownForm shown;
  Form1& form = *shown.form;
  const QCursor cursor = form.cursor();
  QCOMPARE(cursor.hotSpot(), QPoint(0, 0));
  const QImage hand = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(hand, PictureImage("cursor.png"));
  QCOMPARE(qAlpha(hand.pixel(0, 0)), 255);  // the fingertip is on the hot spot
  // The window system gets the same pointer for the window.
  const QCursor windowCursor = form.windowHandle()->cursor();
  QCOMPARE(windowCursor.shape(), Qt::BitmapCursor);
  QCOMPARE(windowCursor.hotSpot(), QPoint(0, 0));
  QCOMPARE(windowCursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), hand);
  // Over every control of the window the same hand shows, with its fingertip on the hot spot.
  // (The menus open in windows of their own.)
  for (const QWidget* child : form.findChildren<QWidget*>()) {
    if (child->window() != &form) continue;
    const QCursor over = child->cursor();
    QVERIFY2(over.shape() == Qt::BitmapCursor && over.hotSpot() == QPoint(0, 0) &&
                 over.pixmap().toImage().convertToFormat(QImage::Format_ARGB32) == hand,
             qPrintable(QString::fromStdString(ControlName(child))));
  }
  QVERIFY(!form.windowIcon().isNull());
  QCOMPARE(form.windowIcon().pixmap(32, 32).size(), QSize(32, 32));
}

void WindowTest::windowIsFixedAt347By347BelowTheMenuBar() {
  ShownForm shown;
  Form1& form = *shown.form;
  QCOMPARE(form.windowTitle(), QStringLiteral("Quelt v1.00"));
  const int bar = form.menuBar()->height();
  QVERIFY(bar > 0);
  QCOMPARE(Client(form)->geometry(), QRect(0, bar, 347, 347));
  QCOMPARE(form.size(), QSize(347, bar + 347));
  QCOMPARE(form.minimumSize(), form.maximumSize());
  const Qt::WindowFlags flags = form.windowFlags();
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(flags & Qt::WindowMinimizeButtonHint);
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  // What the window asks of the window system: the same size as least and as most.
  const QSize fixed(347, bar + 347);
  QCOMPARE(form.windowHandle()->minimumSize(), fixed);
  QCOMPARE(form.windowHandle()->maximumSize(), fixed);

  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    CompositorWasAskedForAFixedSize(fixed, form.windowHandle()->frameMargins());
    return;
  }
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    QSKIP("the window system's own view of the window needs X11 or Wayland");
  }
  // What the X server holds: the window's size and its size hints, minimum = maximum.
  const QString id = QString::number(form.winId());
  QProcess xwininfo;
  xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
  QVERIFY(xwininfo.waitForFinished());
  const QString info = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
  QVERIFY2(info.contains(QStringLiteral("Width: 347")), qPrintable(info));
  QVERIFY2(info.contains(QStringLiteral("Height: %1").arg(bar + 347)), qPrintable(info));

  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), id, QStringLiteral("WM_NORMAL_HINTS")});
  QVERIFY(xprop.waitForFinished());
  const QString hints = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  const QString size = QStringLiteral("347 by %1").arg(bar + 347);
  QVERIFY2(hints.contains(QStringLiteral("minimum size: ") + size), qPrintable(hints));
  QVERIFY2(hints.contains(QStringLiteral("maximum size: ") + size), qPrintable(hints));
}

}  // namespace quelt::window::testing

QUELT_TEST_MAIN(quelt::window::testing::WindowTest)
#include "window_test.moc"
