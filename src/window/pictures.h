// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's built-in pictures, compiled in as Qt resources under :/pictures/.
#pragma once

#include <QPixmap>
#include <QString>

namespace quelt::window {

// A built-in picture such as "paper.png", with a double-size drawing ("paper@2x.png") for
// screens of a device pixel ratio above 1 where it has one. Nothing is decoded until it is
// painted: each drawing is decoded the first time a paint asks for it and kept from then on, so
// a window on an ordinary screen never holds the double-size drawings, and one on a dense
// screen never the small ones unless it moves to an ordinary screen. A picture missing from the
// program is a build fault and stops it with a message.
class Picture {
 public:
  explicit Picture(const QString& name);

  // The drawing to paint at a device pixel ratio: the double-size one above 1, where there is
  // one. Either way it covers the picture's natural size in window pixels.
  const QPixmap& ForRatio(qreal devicePixelRatio) const;

 private:
  bool UsesDoubled(qreal devicePixelRatio) const { return devicePixelRatio > 1.0 && hasDoubled_; }

  QString name_;
  bool hasDoubled_ = false;
  // Decoded when first painted.
  mutable QPixmap natural_;
  mutable QPixmap doubled_;
};

// The picture's resource path, ":/pictures/" + name.
QString PicturePath(const QString& name);

}  // namespace quelt::window
