#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "ui/display_check.h"
#include "ui/form1.h"

namespace {

// The game stops loudly on a programming error (an index outside its array, a 16-bit overflow).
// Qt cannot carry an exception through its event loop, so report it here and end the program.
class QueltApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quelt: internal error: %s\n", error.what());
      std::abort();
    }
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  quelt::ui::DisplayCheck displayCheck;  // one line and status 1 where no display opens
  QueltApplication app(argc, argv);
  displayCheck.Passed();
  // Ties the window to the installed desktop entry, so desktops show its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quelt.Quelt"));
  quelt::ui::Form1 form;
  form.show();
  return app.exec();
}
