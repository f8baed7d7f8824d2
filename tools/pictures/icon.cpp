// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The application icon: an upright light bulb. White glass outlined in black, a yellow
// filament on two wires with a few red hot spots, a dithered yellow glow around it, a grey
// collar and an olive screw base with black bands.
//
// The bulb is laid out on a 32 x 32 grid; each pixel centre is tested against the parts, and
// each part draws a black line along its own edge.

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "pictures.h"
#include "raster.h"

namespace pictures {
namespace {

enum Part { kNone, kGlass, kCollar, kBase, kTip };

constexpr double kMid = 16.0;
constexpr double kGlassY = 11.0;
constexpr double kGlassRadius = 10.2;

Part PartAt(double x, double y) {
  const double ax = std::abs(x - kMid);
  if (y >= 30.2 && y <= 31.9) return ax <= 3.0 - 0.6 * (y - 30.2) ? kTip : kNone;
  if (y >= 24.8 && y < 30.2) return ax <= 5.4 ? kBase : kNone;
  if (y >= 22.2 && y < 24.8) return ax <= 6.2 ? kCollar : kNone;
  const double dy = y - kGlassY;
  if (ax * ax + dy * dy <= kGlassRadius * kGlassRadius) return kGlass;
  // The neck narrows from the round of the glass to the collar.
  if (y >= 16.0 && y < 22.2) {
    const double s = Clamp01((y - 16.0) / 5.0);
    if (ax <= 5.5 + 3.3 * (1 - s) * (1 - s)) return kGlass;
  }
  return kNone;
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
  const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

// The filament zigzags between the tops of the two wires. Its corners sit on pixel centres of
// the 32 x 32 icon so they stay crisp there.
constexpr double kFilament[][2] = {
    {12.5, 12.5}, {14.5, 10.5}, {16.0, 12.5}, {17.5, 10.5}, {19.5, 12.5}};
constexpr int kFilamentPoints = sizeof(kFilament) / sizeof(kFilament[0]);
constexpr double kHotSpots[][2] = {{14.5, 10.5}, {16.0, 12.5}, {17.5, 10.5}};

double FilamentDistance(double x, double y) {
  double d = 1e9;
  for (int i = 0; i + 1 < kFilamentPoints; ++i) {
    d = std::min(d, SegmentDistance(x, y, kFilament[i][0], kFilament[i][1], kFilament[i + 1][0],
                                    kFilament[i + 1][1]));
  }
  return d;
}

double WireDistance(double x, double y) {
  return std::min(SegmentDistance(x, y, 13.5, 22.4, 12.5, 12.5),
                  SegmentDistance(x, y, 18.5, 22.4, 19.5, 12.5));
}

// Draws the bulb at `scale` pixels per grid unit with ink lines `line` pixels wide. Below one
// pixel per unit (the 24 pixel icon) the wires and filament stay a pixel wide; below three
// quarters of one the glow and the hot spots are left out, which would only blur the filament.
QImage Render(double scale, double line) {
  const int size = static_cast<int>(std::lround(32 * scale));
  const bool details = scale >= 0.75;
  RegionMap map(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      map.Set(x, y, PartAt((x + 0.5) / scale, (y + 0.5) / scale));
    }
  }

  const QRgb black = qRgb(0, 0, 0);
  const QRgb white = qRgb(255, 255, 255);
  const QRgb yellow = qRgb(255, 255, 0);
  const QRgb red = qRgb(255, 0, 0);
  const QRgb grey = qRgb(168, 168, 168);
  const QRgb light_grey = qRgb(208, 208, 208);
  const QRgb olive = qRgb(128, 128, 0);
  // Half width of wires and filament, and radius of the hot spots, in grid units.
  const double thin = std::max(0.5, 0.5 / scale);
  const double hot_radius = std::max(0.6, 0.6 / scale);

  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int part = map.At(x, y);
      if (part == kNone) continue;
      const double gx = (x + 0.5) / scale, gy = (y + 0.5) / scale;
      QRgb c = black;
      if (map.IsEdge(x, y, line)) {
        c = black;
      } else if (part == kGlass) {
        c = white;
        const double ex = (gx - kMid) / 8.0, ey = (gy - 11.8) / 6.5;
        const double glow = Clamp01(1.0 - std::sqrt(ex * ex + ey * ey));
        // The glow keeps a hair's breadth off the filament so the filament stands out in it.
        const double filament = FilamentDistance(gx, gy);
        if (details && 0.7 * glow > BayerThreshold(x, y) && filament > 1.1) c = yellow;
        if (WireDistance(gx, gy) <= thin) c = black;
        if (filament <= thin) c = yellow;
        for (const auto& hot : kHotSpots) {
          const double dx = gx - hot[0], dy = gy - hot[1];
          if (details && dx * dx + dy * dy <= hot_radius * hot_radius) c = red;
        }
      } else if (part == kCollar) {
        c = gy < 23.4 ? light_grey : grey;
      } else if (part == kBase) {
        c = (gy >= 26.9 && gy < 27.9) ? black : olive;
      }
      image.setPixel(x, y, c);
    }
  }
  return image;
}

}  // namespace

QImage MakeIcon(int scale) { return Render(scale, scale); }

// At 16 pixels the outlines and both wires would take most of the drawn bulb, so it is drawn
// pixel by pixel: the glass, a filament arch with two hot spots on its wires, the light and dark
// grey collar, and the olive base with its black band and tip.
constexpr std::array<const char*, 16> kBulb16 = {
    ".....kkkkkk.....",  //
    "...kkwwwwwwkk...",  //
    "..kwwwwwwwwwwk..",  //
    ".kwwwwyyyywwwwk.",  //
    ".kwwwyrwwrywwwk.",  //
    ".kwwwykwwkywwwk.",  //
    ".kwwwwkwwkwwwwk.",  //
    "..kwwwkwwkwwwk..",  //
    "...kwwkwwkwwk...",  //
    "....kwkwwkwk....",  //
    "....kggggggk....",  //
    "....kGGGGGGk....",  //
    "....kooooook....",  //
    "....kkkkkkkk....",  //
    "....kooooook....",  //
    ".....kkkkkk.....",  //
};

QImage DrawBulb16() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Each letter of the table is one colour; anything else stays transparent.
      static constexpr std::pair<char, QRgb> kColours[] = {
          {'k', qRgb(0, 0, 0)},     {'w', qRgb(255, 255, 255)}, {'y', qRgb(255, 255, 0)},
          {'r', qRgb(255, 0, 0)},   {'g', qRgb(208, 208, 208)}, {'G', qRgb(168, 168, 168)},
          {'o', qRgb(128, 128, 0)},
      };
      const char letter = std::string_view(kBulb16.at(y)).at(x);
      for (const auto& [key, colour] : kColours) {
        if (key == letter) image.setPixel(x, y, colour);
      }
    }
  }
  return image;
}

QImage MakeSmallIcon(int size) { return size == 16 ? DrawBulb16() : Render(size / 32.0, 1.0); }

QImage MakeSmoothIcon(int size) {
  constexpr int kOversample = 4;
  const double scale = size / 32.0;
  return Downsample(Render(scale * kOversample, 0.75 * scale * kOversample), kOversample);
}

}  // namespace pictures
