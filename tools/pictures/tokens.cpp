// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The two players' tokens: a shiny disc with a darker band along its lower right edge, as if
// lit from the upper left, and a thin dark rim.

#include <cmath>

#include "pictures.h"
#include "raster.h"

namespace pictures {
namespace {

struct TokenPalette {
  QColor face;
  QColor band_inner;  // band colour next to the face
  QColor band_outer;  // band colour next to the rim
  QColor rim;
  QColor shine;
};

TokenPalette PaletteFor(TokenColor color) {
  if (color == TokenColor::kBlue) {
    return {QColor(0, 255, 255), QColor(0, 223, 223), QColor(0, 212, 212), QColor(38, 86, 94),
            QColor(200, 255, 255)};
  }
  return {QColor(255, 255, 0), QColor(255, 204, 0), QColor(210, 159, 0), QColor(92, 88, 10),
          QColor(255, 255, 200)};
}

}  // namespace

QImage MakeToken(TokenColor color, int scale) {
  const TokenPalette palette = PaletteFor(color);
  const int size = 20 * scale;
  // Radius in base pixels. Tested against pixel centres, 10.3 leaves exactly 17 pixels out in
  // each corner of the 20 x 20 square; the same test draws the larger disc.
  const double radius = 10.3;
  const double centre = 10.0;
  // The face is a disc nudged towards the light; what is left of the token around it is the band,
  // thin at the upper left and widest at the lower right.
  const double face_shift = 0.8;
  const double face_radius = 7.5;

  RegionMap map(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double px = (x + 0.5) / scale - centre;
      const double py = (y + 0.5) / scale - centre;
      if (px * px + py * py <= radius * radius) map.Set(x, y, 1);
    }
  }

  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (map.At(x, y) == 0) continue;
      const double px = (x + 0.5) / scale - centre;
      const double py = (y + 0.5) / scale - centre;
      QColor c;
      if (map.IsEdge(x, y, scale)) {
        c = palette.rim;
      } else {
        const double fx = px + face_shift;
        const double fy = py + face_shift;
        const double d = std::sqrt(fx * fx + fy * fy);
        if (d <= face_radius) {
          c = palette.face;
          // A short bright arc in the upper left catches the light.
          const double r = std::sqrt(px * px + py * py);
          const double angle = std::atan2(py, px) * 180.0 / M_PI;  // -135 is the upper left
          if (r >= 5.2 && r <= 6.9 && angle >= -160 && angle <= -110) c = palette.shine;
        } else {
          c = MixColor(palette.band_inner, palette.band_outer,
                       Clamp01((d - face_radius - 0.4) / 2.2));
        }
      }
      image.setPixel(x, y, c.rgb());
    }
  }
  return image;
}

}  // namespace pictures
