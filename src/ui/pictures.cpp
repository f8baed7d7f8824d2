// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "ui/pictures.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

// The resources live in a static library, so they must be registered by name once.
static void RegisterPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace quelt::ui {

QString PicturePath(const QString& name) { return QStringLiteral(":/pictures/") + name; }

Picture::Picture(const QString& name) {
  static const bool registered = (RegisterPictureResources(), true);
  (void)registered;

  natural_ = QPixmap(PicturePath(name));
  if (natural_.isNull()) {
    std::fprintf(stderr, "quelt: the built-in picture %s is missing\n", qPrintable(name));
    std::abort();
  }
  const QFileInfo info(name);
  doubled_ = QPixmap(PicturePath(info.completeBaseName() + QStringLiteral("@2x.") + info.suffix()));
  if (!doubled_.isNull()) doubled_.setDevicePixelRatio(2.0);
}

const QPixmap& Picture::ForRatio(qreal devicePixelRatio) const {
  return devicePixelRatio > 1.0 && !doubled_.isNull() ? doubled_ : natural_;
}

}  // namespace quelt::ui
