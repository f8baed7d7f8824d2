// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The window at twice the size (a scale factor of 2): the double-size pictures are used and
// the sticks are drawn at the screen's own pixels, so nothing is blown up from small pictures.
#include <QTest>

#include "ui_test_support.h"

namespace quelt::window::testing {

class HiDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void windowIsTwiceTheSizeAndSharp();
};

void HiDpiTest::windowIsTwiceTheSizeAndSharp() {
  ShownForm shown;
  Form1& form = *shown.form;
  QCOMPARE(form.devicePixelRatioF(), 2.0);
  const QPixmap grabbed = Client(form)->grab();
  QCOMPARE(grabbed.devicePixelRatio(), 2.0);
  const QImage client = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(client.size(), QSize(694, 694));

  // The paper at the screen's pixels is the double-size paper, pixel for pixel.
  QImage paper(QStringLiteral(":/pictures/paper@2x.png"));
  paper = paper.convertToFormat(QImage::Format_RGB32);
  for (const QPoint board : {QPoint(20, 300), QPoint(300, 120), QPoint(150, 80)}) {
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) {
        const QPoint device = board * 2 + QPoint(dx, dy);
        QCOMPARE(client.pixel(device + QPoint(4, 4)), paper.pixel(device));
      }
    }
  }
  // A stick's frame is one window pixel, two screen pixels, and its green begins right after.
  const QPoint s = BoardToClient(StickRect(45).topLeft());  // free, at (169, 135), 36 x 9
  const int x = (s.x() + 18) * 2;
  const int top = s.y() * 2;
  QCOMPARE(client.pixel(x, top) & 0xFFFFFF, kShownDrawn);
  QCOMPARE(client.pixel(x, top + 1) & 0xFFFFFF, kShownDrawn);
  QCOMPARE(client.pixel(x, top + 2) & 0xFFFFFF, kShownFreeHorizontal);
}

}  // namespace quelt::window::testing

QUELT_TEST_MAIN(quelt::window::testing::HiDpiTest)
#include "hidpi_test.moc"
