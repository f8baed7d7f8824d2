// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The window's own title bar, as the window draws it where the desktop draws none: active and
// inactive told apart, a button lit under the pointer and darker while held, the buttons and the
// window menu of a right-click doing what they say, a screen reader's view of it, and the window
// below it drawn as it is without it.
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <memory>

#include "ui_test_support.h"
#include "window/title_bar.h"

namespace quelt::window::testing {

namespace {

// A window with its own title bar, shown as the game shows it where the desktop draws none.
struct BarredForm {
  BarredForm() {
    form.DrawTitleBar();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was never exposed");
    bar = Find<TitleBar>(form, "titleBar");
    minimise = Find<QAbstractButton>(form, "minimiseButton");
    close = Find<QAbstractButton>(form, "closeButton");
  }

  RecordingBeep beep;
  quelt::testing::ScriptedRandom random;
  FormWithGame window{beep, random};
  Form1& form = *window.form;
  TitleBar* bar;
  QAbstractButton* minimise;
  QAbstractButton* close;
};

QImage Grab(QWidget* widget) {
  QCoreApplication::processEvents();
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The bar as the window last painted it, where the platform can read that back (offscreen and
// X11; a Wayland client cannot), so that a bar that was not repainted shows as it was. On
// Wayland, as the bar paints itself now.
QImage Shown(const BarredForm& w) {
  QCoreApplication::processEvents();
  const QImage screen =
      w.form.screen()
          ->grabWindow(w.form.winId(), w.bar->x(), w.bar->y(), w.bar->width(), w.bar->height())
          .toImage();
  return screen.isNull() ? Grab(w.bar) : screen.convertToFormat(QImage::Format_RGB32);
}

QRgb At(const QImage& image, QPoint at) { return image.pixel(at) & 0xFFFFFF; }

QRgb Colour(QPalette::ColorGroup group, QPalette::ColorRole role) {
  return QGuiApplication::palette().color(group, role).rgb() & 0xFFFFFF;
}

// The pixel where the close button's cross meets, in bar coordinates: always the glyph's colour.
QPoint CrossMiddle(const BarredForm& w) { return w.close->geometry().topLeft() + QPoint(8, 8); }

// The bar's pixels that differ between two grabs, as the smallest rectangle holding them.
QRect Differing(const QImage& a, const QImage& b) {
  QRect changed;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    }
  }
  return changed;
}

// Whether the window was minimised since the watch began. A Wayland client never learns that it
// is (xdg-shell tells no such state): there it is that the window asked its compositor, whose log
// of the requests (tools/wayland-session.sh keeps one) must say so.
class MinimiseWatch {
 public:
  explicit MinimiseWatch(const Form1& form) : form_(form) {
    if (!OnWayland()) return;
    log_.setFileName(qEnvironmentVariable("QUELT_WAYLAND_PROTOCOL_LOG"));
    if (!log_.open(QIODevice::ReadOnly)) qFatal("on Wayland the suite reads its compositor's log");
    log_.readAll();
  }

  bool Minimised() {
    if (!OnWayland()) return form_.isMinimized();
    asked_ = asked_ || log_.readAll().contains(".set_minimized(");
    return asked_;
  }

 private:
  static bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  }

  const Form1& form_;
  QFile log_;
  bool asked_ = false;
};

QPoint InWindow(const QWidget* widget, QPoint at) { return widget->mapTo(widget->window(), at); }

// A right-click at window pixel `at`, and the menu it opened, or none.
QMenu* RightClick(Form1& form, QPoint at) {
  QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, at);
  if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; })) return nullptr;
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

}  // namespace

class TitleBarTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void ActiveAndInactiveDiffer() {
    BarredForm w;
    Activate(w.form);
    const QImage active = Shown(w);
    QWidget other;
    other.resize(50, 50);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    Activate(other);
    QTRY_VERIFY(!w.form.isActiveWindow());
    QImage inactive;
    QTRY_VERIFY((inactive = Shown(w)) != active);

    QCOMPARE(active.size(), QSize(w.form.width(), TitleBar::kHeight));
    // Flat in the window colour either way; the glyphs in the window text colour while active,
    // greyed while not.
    for (const QImage& grab : {active, inactive}) {
      QCOMPARE(At(grab, {1, 1}), Colour(QPalette::Active, QPalette::Window));
      QCOMPARE(At(grab, {w.form.width() / 2, TitleBar::kHeight - 1}),
               Colour(QPalette::Active, QPalette::Window));
    }
    QCOMPARE(At(active, CrossMiddle(w)), Colour(QPalette::Active, QPalette::WindowText));
    QCOMPARE(At(inactive, CrossMiddle(w)), Colour(QPalette::Disabled, QPalette::WindowText));
  }

  void ButtonLightsUnderThePointerAndDarkensWhileHeld() {
    BarredForm w;
    Activate(w.form);
    const QPoint away = InWindow(w.bar, {w.bar->width() / 3, TitleBar::kHeight / 2});
    QTest::mouseMove(w.form.windowHandle(), away);
    const QImage plain = Grab(w.bar);
    const QPoint onClose = InWindow(w.close, w.close->rect().center());
    QTest::mouseMove(w.form.windowHandle(), onClose);
    QTRY_VERIFY(w.close->underMouse());
    const QImage lit = Grab(w.bar);
    QTest::mousePress(w.form.windowHandle(), Qt::LeftButton, {}, onClose);
    const QImage held = Grab(w.bar);

    // Each state changes the close button alone.
    QVERIFY(!Differing(plain, lit).isEmpty());
    QVERIFY(w.close->geometry().contains(Differing(plain, lit)));
    QVERIFY(!Differing(lit, held).isEmpty());
    QVERIFY(w.close->geometry().contains(Differing(lit, held)));
    // Let go away from the button: it was not clicked, and it shows plain again.
    QTest::mouseMove(w.form.windowHandle(), away);
    QTest::mouseRelease(w.form.windowHandle(), Qt::LeftButton, {}, away);
    QVERIFY(w.form.isVisible());
    QTRY_COMPARE(Grab(w.bar), plain);
  }

  void ButtonsMinimiseAndClose() {
    BarredForm w;
    MinimiseWatch watch(w.form);
    QTest::mouseClick(w.form.windowHandle(), Qt::LeftButton, {},
                      InWindow(w.minimise, w.minimise->rect().center()));
    QTRY_VERIFY(watch.Minimised());
    w.form.showNormal();
    QTest::mouseClick(w.form.windowHandle(), Qt::LeftButton, {},
                      InWindow(w.close, w.close->rect().center()));
    QTRY_VERIFY(!w.form.isVisible());
  }

  void RightClickOpensTheWindowMenu_data() {
    QTest::addColumn<bool>("onButton");
    QTest::addColumn<QString>("item");
    QTest::newRow("on the title, Minimise") << false << QStringLiteral("Minimise");
    QTest::newRow("on the title, Move") << false << QStringLiteral("Move");
    QTest::newRow("on close, Close") << true << QStringLiteral("Close");
    QTest::newRow("on close, Minimise") << true << QStringLiteral("Minimise");
  }

  void RightClickOpensTheWindowMenu() {
    QFETCH(bool, onButton);
    QFETCH(QString, item);
    BarredForm w;
    MinimiseWatch watch(w.form);
    const QPoint at = onButton ? InWindow(w.close, w.close->rect().center())
                               : InWindow(w.bar, {w.bar->width() / 3, TitleBar::kHeight / 2});
    QMenu* menu = RightClick(w.form, at);
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->objectName(), QStringLiteral("windowMenu"));
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << action->text();
    QCOMPARE(texts, QStringList({"Minimise", "Move", "Close"}));
    // A right-click presses no button.
    QVERIFY(w.form.isVisible() && !watch.Minimised());

    QAction* chosen = menu->actions().at(texts.indexOf(item));
    const QPoint on = menu->actionGeometry(chosen).center();
    QTest::mousePress(menu, Qt::LeftButton, {}, on);
    if (item == QLatin1String("Move")) {
      // The compositor moves the window while the button stays down (the GNOME suite drags it):
      // the menu is gone at the press.
      QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
      QTest::mouseRelease(w.form.windowHandle(), Qt::LeftButton, {}, at);
      QVERIFY(w.form.isVisible() && !watch.Minimised());
      return;
    }
    QTest::mouseRelease(menu, Qt::LeftButton, {}, on);
    if (item == QLatin1String("Minimise")) {
      QTRY_VERIFY(watch.Minimised());
    } else {
      QTRY_VERIFY(!w.form.isVisible());
    }
  }

  // The window menu's items offer their Press while it shows, and nothing once it has closed.
  void WindowMenuItemsOfferPressOnlyWhileItShows() {
    BarredForm w;
    QMenu* menu = RightClick(w.form, InWindow(w.bar, {w.bar->width() / 3, TitleBar::kHeight / 2}));
    QVERIFY(menu != nullptr);
    const auto offered = [menu] {
      QStringList actions;
      for (QAction* item : menu->actions()) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(item);
        actions << read->actionInterface()->actionNames().join(QLatin1Char(','));
      }
      return actions;
    };
    const QString press = QAccessibleActionInterface::pressAction();
    QCOMPARE(offered(), QStringList({press, press, press}));
    menu->close();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QCOMPARE(offered(), QStringList({"", "", ""}));
  }

  void ReadsAsTheWindowsTitleBarWithButtonsToPress_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("Minimise") << 0;
    QTest::newRow("Close") << 1;
  }

  void ReadsAsTheWindowsTitleBarWithButtonsToPress() {
    QFETCH(int, button);
    BarredForm w;
    MinimiseWatch watch(w.form);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.bar);
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->role(), QAccessible::TitleBar);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Quelt v1.00"));
    w.form.setWindowTitle(QStringLiteral("Another title"));
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Another title"));
    QCOMPARE(bar->childCount(), 2);
    const QStringList names = {"Minimise", "Close"};
    for (int i = 0; i < 2; ++i) {
      QAccessibleInterface* child = bar->child(i);
      QCOMPARE(child->role(), QAccessible::PushButton);
      QCOMPARE(child->text(QAccessible::Name), names.at(i));
      QVERIFY(child->actionInterface() != nullptr);
      QVERIFY(child->actionInterface()->actionNames().contains(
          QAccessibleActionInterface::pressAction()));
    }
    bar->child(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    if (button == 0) {
      QTRY_VERIFY(watch.Minimised());
    } else {
      QTRY_VERIFY(!w.form.isVisible());
    }
  }

  // The menu bar and the client area below the bar show exactly what they show without it.
  void WindowBelowTheBarIsUnchanged() {
    BarredForm barred;
    ShownForm plain;
    QCOMPARE(Client(barred.form)->geometry().translated(0, -TitleBar::kHeight),
             Client(*plain.form)->geometry());
    QCOMPARE(Grab(barred.form.menuBar()), Grab(plain.form->menuBar()));
    QCOMPARE(Grab(Client(barred.form)), Grab(Client(*plain.form)));
  }
};

}  // namespace quelt::window::testing

QUELT_TEST_MAIN(quelt::window::testing::TitleBarTest)
#include "title_bar_test.moc"
