// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's built-in pictures, compiled in as Qt resources under :/pictures/.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace quelt::ui {

// A built-in picture such as "paper.jpg" in both of its drawings: at its natural size, and
// where there is one, at double size ("paper@2x.jpg"), which covers the same window pixels but
// stays sharp on screens of a device pixel ratio above 1. A missing picture is a build fault
// and stops the program.
class Picture {
 public:
  explicit Picture(const QString& name);

  // The drawing to paint at a device pixel ratio: the double-size one above 1, where there is
  // one. Either way it covers the picture's natural size in window pixels.
  const QPixmap& ForRatio(qreal devicePixelRatio) const;
  // The natural size, in window pixels.
  QSize size() const { return natural_.size(); }

 private:
  QPixmap natural_;
  QPixmap doubled_;
};

// The picture's resource path, ":/pictures/" + name.
QString PicturePath(const QString& name);

}  // namespace quelt::ui
