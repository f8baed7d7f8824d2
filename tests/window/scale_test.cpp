// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The window at the scale factor it is started with (QT_SCALE_FACTOR, from 1 to 3 in quarters):
// every stick of one kind is drawn the same in screen pixels, its frame at least one pixel, the
// pictures come from their double-size drawings, smoothly scaled, and every screen pixel of a
// stick takes the press for that stick. Under X11 the window is read back from the X server,
// where it lies at fractions of a screen pixel below the menu bar; elsewhere it is grabbed.
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <map>
#include <tuple>

#include "ui_test_support.h"

namespace quelt::window::testing {

namespace {

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// What the window shows, in screen pixels, and where the client area's corner lies in it.
struct Screen {
  QImage image;
  QPointF clientCorner;  // in screen pixels
  qreal ratio;
};

Screen Look(const Form1& form) {
  const qreal ratio = form.devicePixelRatioF();
  if (OnX11()) {
    QImage image = form.screen()->grabWindow(form.winId()).toImage();
    const QPoint corner = Client(form)->mapTo(&form, QPoint(0, 0));
    return {image.convertToFormat(QImage::Format_RGB32), QPointF(corner) * ratio, ratio};
  }
  return {Client(form)->grab().toImage().convertToFormat(QImage::Format_RGB32), QPointF(0, 0),
          ratio};
}

// The screen pixel nearest below and right of a board pixel's corner.
QPoint OnScreen(const Screen& s, QPointF board) {
  const QPointF at = s.clientCorner + (board + QPointF(kSunkenEdge, kSunkenEdge)) * s.ratio;
  return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

QRgb Colour(const Screen& s, QPoint p) { return s.image.pixel(p) & 0xFFFFFF; }

// The runs of black, colour and black met on a line across a stick: (frame, fill, frame).
std::tuple<int, int, int> Across(const Screen& s, QPoint from, QPoint step, int length, QRgb fill) {
  int first = 0, inside = 0, second = 0;
  for (int i = 0; i < length; ++i) {
    const QRgb c = Colour(s, from + step * i);
    if (c == 0 && inside == 0) ++first;
    if (c == fill && first > 0 && second == 0) ++inside;
    if (c == 0 && inside > 0) ++second;
  }
  return {first, inside, second};
}

// What the whole window shows, menu bar included, in screen pixels: under X11 what the X server
// holds, elsewhere the window painted as it paints itself on the screen, at the same fraction
// of a screen pixel below the menu bar.
QImage WholeWindow(Form1& form) {
  QCoreApplication::processEvents();
  const QPixmap pixels = OnX11() ? form.screen()->grabWindow(form.winId()) : form.grab();
  return pixels.toImage().convertToFormat(QImage::Format_RGB32);
}

// A press and release of the left button with the pointer on a screen pixel of the window,
// delivered to the window as the window system gives it: at the pixel's corner, in window
// pixels, which are fractions at fractional ratios.
void PressScreenPixel(Form1& form, QPoint pixel) {
  QWindow* window = form.windowHandle();
  const QPointF at = QPointF(pixel) / form.devicePixelRatioF();
  const QPointF global = window->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(window, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(window, &release);
}

// Mean difference, channel by channel, of two images of one size.
double Difference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * a.width() * a.height());
}

}  // namespace

class ScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void sticksOfOneKindAreDrawnAlike();
  void picturesAreSmoothFromTheirDoubleSizeDrawings();
  void eachMoveLeavesTheScreenAsAFullRepaintWould();
  void aPressOnAScreenPixelDrawsTheStickShownThere();
  void pressesAtTheScaleDrawTheStickUnderThePointer();
  void noSeamBetweenTheMenuBarAndTheBoard();
  void screenshotOfAGameInProgress();
};

void ScaleTest::sticksOfOneKindAreDrawnAlike() {
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  const Screen s = Look(form);
  std::map<std::tuple<int, int, int>, int> horizontal, vertical;
  for (int k : SticksIn(form, StickState::Free)) {
    const QRect stick = StickRect(k);
    const int span = static_cast<int>(std::ceil(15 * s.ratio));
    if (IsHorizontal(k)) {
      // Down through the middle of the stick, clear of the vertical sticks at its ends.
      const QPoint from = OnScreen(s, QPointF(stick.left() + 18.5, stick.top() - 3));
      ++horizontal[Across(s, from, QPoint(0, 1), span, kShownFreeHorizontal)];
    } else {
      const QPoint from = OnScreen(s, QPointF(stick.left() - 3, stick.top() + 18.5));
      ++vertical[Across(s, from, QPoint(1, 0), span, kShownFreeVertical)];
    }
  }
  QCOMPARE(horizontal.size(), std::size_t{1});
  QCOMPARE(vertical.size(), std::size_t{1});
  const auto [top, fillH, bottom] = horizontal.begin()->first;
  const auto [left, fillV, right] = vertical.begin()->first;
  // One frame width all round, a screen pixel at least, and the rest of the 9 pixels' width
  // is the stick's colour.
  QVERIFY(top >= 1);
  QCOMPARE(bottom, top);
  QCOMPARE(left, top);
  QCOMPARE(right, top);
  QCOMPARE(fillH, qRound(9 * s.ratio) - 2 * top);
  QCOMPARE(fillV, qRound(9 * s.ratio) - 2 * top);
}

// A part of what the window shows of a picture placed at board pixel `origin`, against the
// picture's double-size drawing scaled smoothly and against its small drawing enlarged pixel
// by pixel: the window must be the first. `part` is in board pixels and wholly opaque.
void CheckSmooth(const Screen& s, const char* name, QPoint origin, QRect part) {
  const QPoint corner = OnScreen(s, QPointF(part.topLeft()));
  const QSize size = (QSizeF(part.size()) * s.ratio).toSize() - QSize(2, 2);
  const QImage shownPart = s.image.copy(QRect(corner + QPoint(1, 1), size));
  const QPointF inPicture = QPointF(corner + QPoint(1, 1)) - QPointF(OnScreen(s, QPointF(origin)));
  const auto reference = [&](const QString& file, Qt::TransformationMode mode, int drawn) {
    const QImage drawing = QImage(file).convertToFormat(QImage::Format_RGB32);
    const QImage sized =
        drawing.scaled(drawing.size() * s.ratio / drawn, Qt::IgnoreAspectRatio, mode);
    return sized.copy(QRect(inPicture.toPoint(), size));
  };
  const QFileInfo info{QString::fromLatin1(name)};
  const QString doubled = QStringLiteral(":/pictures/") + info.completeBaseName() +
                          QStringLiteral("@2x.") + info.suffix();
  const double toSmooth = Difference(shownPart, reference(doubled, Qt::SmoothTransformation, 2));
  const double toBlocky = Difference(
      shownPart,
      reference(QStringLiteral(":/pictures/") + QLatin1String(name), Qt::FastTransformation, 1));
  qInfo(
      "scale %.2f: %s differs by %.1f from its double-size drawing scaled smoothly, by %.1f "
      "from its small one enlarged",
      s.ratio, name, toSmooth, toBlocky);
  QVERIFY2(toSmooth < toBlocky, name);
  QVERIFY2(toSmooth < 3.0, name);
}

void ScaleTest::picturesAreSmoothFromTheirDoubleSizeDrawings() {
  if (qgetenv("QT_SCALE_FACTOR") == "1") {
    QSKIP("at a scale factor of 1 the pictures are shown at their natural size");
  }
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);  // the indicator shows from Continue on
  const Screen s = Look(form);
  // The paper between the headings and the octagon, and the middle of the indicator's token.
  CheckSmooth(s, "paper.png", QPoint(0, 0), QRect(46, 4, 50, 26));
  CheckSmooth(s, "blue_token.png", QPoint(312, 312), QRect(316, 316, 12, 12));
}

// A press with the pointer on a screen pixel of the board draws the stick a player sees there.
// First every free stick is drawn in turn, and the screen pixels that turn from its green to red
// are where it shows. Then, on a fresh board, every screen pixel around the grid points on both
// diagonals is pressed, where sticks overlap, where the ends of neighbours meet and where the
// sunken edge cuts the sticks of grid line 0: a pixel of a stick's green draws that stick while
// it is free and is refused with a beep once it is drawn; a pixel of black draws a free stick
// whose frame it lies in, is refused where a drawn stick lies there, or does nothing; any other
// pixel (the paper, the edge, the hidden slots) takes no press.
void ScaleTest::aPressOnAScreenPixelDrawsTheStickShownThere() {
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  const qreal ratio = form.devicePixelRatioF();
  const QImage fresh = WholeWindow(form);
  const QSize size = fresh.size();
  auto at = [size](QPoint p) { return static_cast<std::size_t>(p.y() * size.width() + p.x()); };

  // The stick whose green each screen pixel shows, and the box around each stick's green.
  std::vector<int> greenOf(static_cast<std::size_t>(size.width() * size.height()), -1);
  std::map<int, QRect> greenBox;
  QImage before = fresh;
  for (int k : SticksIn(form, StickState::Free)) {
    PressStick(form, k);
    QCOMPARE(SticksIn(form, StickState::LastMove), std::vector<int>{k});
    const QImage after = WholeWindow(form);
    QRect box;
    for (int y = 0; y < size.height(); ++y) {
      const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
      const auto* now = reinterpret_cast<const QRgb*>(after.constScanLine(y));
      for (int x = 0; x < size.width(); ++x) {
        const QRgb c = was[x] & 0xFFFFFF;
        const bool green = c == kShownFreeHorizontal || c == kShownFreeVertical;
        if (!green || (now[x] & 0xFFFFFF) != kShownLastMove) continue;
        greenOf.at(at(QPoint(x, y))) = k;
        box |= QRect(x, y, 1, 1);
      }
    }
    QVERIFY2(!box.isEmpty(), qPrintable(QStringLiteral("stick %1 showed no green").arg(k)));
    greenBox[k] = box;
    before = after;
  }
  // The frame's width: the black straight above the green of a free horizontal stick inside
  // the octagon, with the paper of a cell above it.
  const QRect middle = greenBox.at(CellSides(4, 4).top);
  int frame = 0;
  while ((fresh.pixel(middle.center().x(), middle.top() - 1 - frame) & 0xFFFFFF) == kShownDrawn) {
    ++frame;
  }
  QVERIFY(frame >= 1);

  Item(form, names::kGameItems.at(0))->trigger();
  StartHumanGame(form);
  const QPointF boardCorner =
      QPointF(Client(form)->mapTo(&form, QPoint(kSunkenEdge, kSunkenEdge))) * ratio;
  auto screenPixel = [&](double board) { return static_cast<int>(std::floor(board * ratio)); };
  int pressed = 0, moves = 0, refusals = 0;
  for (int g = 0; g <= 10; ++g) {
    for (const QPoint gridPoint : {QPoint(g, g), QPoint(g, 10 - g)}) {
      // From three board pixels before the grid point to nine after, within what shows of the
      // board and its edge.
      const QPoint from = gridPoint * kGridSpacing - QPoint(3, 3);
      const QRect around = QRect(from, QSize(13, 13)) & QRect(-kSunkenEdge, -kSunkenEdge, 347, 347);
      const QRect pixels(QPoint(qRound(boardCorner.x()) + screenPixel(around.left()),
                                qRound(boardCorner.y()) + screenPixel(around.top())),
                         QPoint(qRound(boardCorner.x()) + screenPixel(around.right() + 1) - 1,
                                qRound(boardCorner.y()) + screenPixel(around.bottom() + 1) - 1));
      for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
          const QPoint p(x, y);
          const QRgb c = fresh.pixel(p) & 0xFFFFFF;
          const int green = greenOf.at(at(p));
          const StickBoard sticks = GameOf(form).sticks();
          const int beeps = shown.beep.count;
          PressScreenPixel(form, p);
          ++pressed;
          const bool moved = GameOf(form).sticks() != sticks;
          const int drew = moved ? SticksIn(form, StickState::LastMove).at(0) : -1;
          const bool beeped = shown.beep.count != beeps;
          moves += moved;
          refusals += beeped;
          const char* fault = nullptr;
          if (green >= 0 && sticks.GetStickState(green) == StickState::Free) {
            if (drew != green || beeped) fault = "shows a free stick's green";
          } else if (green >= 0) {
            if (moved || !beeped) fault = "shows the green of a stick since drawn";
          } else if (c == kShownDrawn) {
            auto framing = [&](int k) {
              return greenBox.at(k).adjusted(-frame, -frame, frame, frame).contains(p);
            };
            bool framed = false;
            for (const auto& entry : greenBox) framed = framed || framing(entry.first);
            if (moved && (!framing(drew) || beeped)) {
              fault = "shows black outside the frame of the stick drawn";
            } else if (!moved && !beeped && framed) {
              fault = "shows a free stick's frame";
            }
          } else if (moved || beeped) {
            fault = "shows no stick";
          }
          if (fault != nullptr) {
            QFAIL(qPrintable(QStringLiteral("screen pixel (%1, %2), colour %3, %4: drew %5, %6")
                                 .arg(x)
                                 .arg(y)
                                 .arg(c, 6, 16, QLatin1Char('0'))
                                 .arg(QLatin1String(fault))
                                 .arg(drew)
                                 .arg(QLatin1String(beeped ? "beeped" : "no beep"))));
          }
        }
      }
    }
  }
  qInfo("scale %.2f: %d screen pixels pressed, %d moves, %d refusals", ratio, pressed, moves,
        refusals);
  QVERIFY(moves > 20 && refusals > 100);
}

// With QUELT_SCREENSHOT_DIR set, saves a game in progress as the window shows it, for looking at.
void ScaleTest::screenshotOfAGameInProgress() {
  const QString dir = qEnvironmentVariable("QUELT_SCREENSHOT_DIR");
  if (dir.isEmpty()) QSKIP("QUELT_SCREENSHOT_DIR is not set");
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  for (int k : {13, 14, 15, 150, 160, 170, 45, 55, 164, 174, 175}) PressStick(form, k);
  const Screen s = Look(form);
  QVERIFY(s.image.save(QStringLiteral("%1/scale-%2-%3.png")
                           .arg(dir)
                           .arg(s.ratio)
                           .arg(QGuiApplication::platformName())));
}

// Straight below the menu bar's bottom line comes the board's edge, with no row of the bar's
// background between them. (The style leaves a column without the line here and there, between
// two entries of the bar; such columns are skipped, as long as they stay a few.)
void ScaleTest::noSeamBetweenTheMenuBarAndTheBoard() {
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  const QImage window = (OnX11() ? form.screen()->grabWindow(form.winId()) : form.grab())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
  const qreal ratio = form.devicePixelRatioF();
  const int barHeight = form.menuBar()->height();
  const QRgb barBackground = window.pixel(window.width() - 3, qRound(barHeight * ratio / 2));
  const QRgb edge = qRgb(128, 128, 128);  // the top of the board's sunken edge
  int columns = 0;
  int withoutLine = 0;
  for (int x = 4; x < window.width() - 4; x += 3) {
    ++columns;
    const int middle = qRound(barHeight * ratio / 2);
    int y = middle;
    bool line = false;
    while (y < window.height() && window.pixel(x, y) != edge) {
      line = line || window.pixel(x, y) != barBackground;
      ++y;
    }
    QVERIFY2(y < window.height(), qPrintable(QStringLiteral("no board edge in column %1").arg(x)));
    if (!line) {
      ++withoutLine;
      continue;
    }
    QVERIFY2(window.pixel(x, y - 1) != barBackground,
             qPrintable(QStringLiteral("the bar's background shows above the board at (%1, %2)")
                            .arg(x)
                            .arg(y - 1)));
  }
  QVERIFY(withoutLine * 20 < columns);
}

// A move repaints only the sticks and cells it changed. After every move of a whole game, with
// cells claimed by both players, the window's pixels on the screen (the X server's, or the
// offscreen platform's backing store) are those that repainting the whole board gives.
void ScaleTest::eachMoveLeavesTheScreenAsAFullRepaintWould() {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    QSKIP("a Wayland compositor does not give a window's pixels back to it");
  }
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  auto* board = Find<QWidget>(form, names::kBoard);
  auto onScreen = [&form] {
    QCoreApplication::processEvents();
    return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  int moves = 0;
  for (std::vector<int> free = SticksIn(form, StickState::Free); !free.empty();
       free = SticksIn(form, StickState::Free)) {
    // Sticks from all over the board, not only along one side.
    PressStick(form, free.at(free.size() * 7 / 13));
    ++moves;
    const QImage afterMove = onScreen();
    QVERIFY(!afterMove.isNull());
    board->update();
    QVERIFY2(onScreen() == afterMove,
             qPrintable(QStringLiteral("move %1 left the screen unlike the game").arg(moves)));
  }
  QVERIFY(GameOf(form).Score(Player::Blue) > 0 && GameOf(form).Score(Player::Yellow) > 0);
}

void ScaleTest::pressesAtTheScaleDrawTheStickUnderThePointer() {
  ShownForm shown;
  Form1& form = *shown.form;
  StartHumanGame(form);
  const std::vector<int> free = SticksIn(form, StickState::Free);
  for (std::size_t i = 0; i < free.size(); i += 9) {
    const int k = free.at(i);
    PressStick(form, k);
    QCOMPARE(SticksIn(form, StickState::LastMove), std::vector<int>{k});
  }
}

}  // namespace quelt::window::testing

QUELT_TEST_MAIN(quelt::window::testing::ScaleTest)
#include "scale_test.moc"
