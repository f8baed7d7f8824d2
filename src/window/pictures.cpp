// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "window/pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstdio>
#include <cstdlib>

// The resources live in a static library, so they must be registered by name once.
static void RegisterPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace quelt::window {

namespace {

QString DoubledName(const QString& name) {
  const QFileInfo info(name);
  return info.completeBaseName() + QStringLiteral("@2x.") + info.suffix();
}

[[noreturn]] void Missing(const QString& name) {
  std::fprintf(stderr, "quelt: the built-in picture %s is missing\n", qPrintable(name));
  std::abort();
}

QPixmap Decode(const QString& name, qreal devicePixelRatio) {
  const QImage image(PicturePath(name));
  if (image.isNull()) Missing(name);
  // Kept as decoded: a palette picture stays one byte a pixel instead of four.
  QPixmap pixmap = QPixmap::fromImage(image, Qt::NoFormatConversion);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

}  // namespace

QString PicturePath(const QString& name) { return QStringLiteral(":/pictures/") + name; }

Picture::Picture(const QString& name) : name_(name) {
  static const bool registered = (RegisterPictureResources(), true);
  (void)registered;

  // Only whether the drawings are there: even a picture's header is read when it is painted.
  if (!QFile::exists(PicturePath(name))) Missing(name);
  hasDoubled_ = QFile::exists(PicturePath(DoubledName(name)));
}

const QPixmap& Picture::ForRatio(qreal devicePixelRatio) const {
  if (UsesDoubled(devicePixelRatio)) {
    if (doubled_.isNull()) doubled_ = Decode(DoubledName(name_), 2.0);
    return doubled_;
  }
  if (natural_.isNull()) natural_ = Decode(name_, 1.0);
  return natural_;
}

}  // namespace quelt::window
