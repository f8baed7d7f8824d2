#include "ui/pictures.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

// The resources live in a static library, so they must be registered by name once.
static void RegisterPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace quelt::ui {

QString PicturePath(const QString& name) { return QStringLiteral(":/pictures/") + name; }

QPixmap LoadPicture(const QString& name, qreal devicePixelRatio) {
  static const bool registered = (RegisterPictureResources(), true);
  (void)registered;

  if (devicePixelRatio > 1.0) {
    const QFileInfo info(name);
    const QString doubled = info.completeBaseName() + QStringLiteral("@2x.") + info.suffix();
    QPixmap sharp(PicturePath(doubled));
    if (!sharp.isNull()) {
      sharp.setDevicePixelRatio(2.0);
      return sharp;
    }
  }
  QPixmap picture(PicturePath(name));
  if (picture.isNull()) {
    std::fprintf(stderr, "quelt: the built-in picture %s is missing\n", qPrintable(name));
    std::abort();
  }
  return picture;
}

}  // namespace quelt::ui
