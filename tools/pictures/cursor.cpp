// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The mouse pointer: a white gloved hand outlined in black, its index finger pointing to the
// upper left with the fingertip on the hot spot, pixel (0, 0).
//
// The hand is laid out upright, finger pointing up with its tip at the origin, then leant over
// to the left. The round of the fingertip sits in the corner, reaching just past the borders,
// so the outline runs along the border there and the corner pixel is always ink.

#include <algorithm>
#include <cmath>

#include "pictures.h"
#include "raster.h"

namespace pictures {
namespace {

// Parts from bottom to top; each outlines itself over the ones below. The thumb and the curled
// fingers lie under the back of the hand, so only their rounded ends show beside it.
enum Piece { kNone, kThumb, kPinky, kRing, kMiddle, kHand, kCuff };

struct Point {
  double v;  // across the finger, positive towards the curled fingers
  double u;  // along the finger, from its tip towards the wrist
};

double Capsule(Point p, Point a, Point b, double r) {
  const double vx = b.v - a.v, vy = b.u - a.u;
  const double len = vx * vx + vy * vy;
  const double t = len > 0 ? Clamp01(((p.v - a.v) * vx + (p.u - a.u) * vy) / len) : 0;
  const double dx = p.v - (a.v + t * vx), dy = p.u - (a.u + t * vy);
  return std::sqrt(dx * dx + dy * dy) - r;
}

double RoundedBox(Point p, double v0, double v1, double u0, double u1, double r) {
  const double cv = (v0 + v1) / 2, cu = (u0 + u1) / 2;
  const double qv = std::abs(p.v - cv) - ((v1 - v0) / 2 - r);
  const double qu = std::abs(p.u - cu) - ((u1 - u0) / 2 - r);
  const double outside = std::hypot(std::max(qv, 0.0), std::max(qu, 0.0));
  return outside + std::min(std::max(qv, qu), 0.0) - r;
}

// The hand is laid out a little larger than it is drawn; kSize brings it into the 32 x 32 square.
constexpr double kSize = 0.86;
// The finger leans this far from upright, in degrees. Leaning less than 45 puts the back of the
// hand, which lies beside the finger, on the pointer's diagonal.
constexpr double kLean = 33.0;
constexpr double kTipRadius = 3.0;

Point Unscaled(Point p) { return {p.v / kSize, p.u / kSize}; }

Piece PieceAt(Point p) {
  p = Unscaled(p);
  Piece part = kNone;
  if (Capsule(p, {-1.0, 28.0}, {-6.6, 21.4}, 3.1) <= 0) part = kThumb;
  if (Capsule(p, {14.8, 19.5}, {14.8, 24.0}, 2.3) <= 0) part = kPinky;
  if (Capsule(p, {10.6, 16.5}, {10.6, 23.0}, 2.6) <= 0) part = kRing;
  if (Capsule(p, {5.6, 14.5}, {5.6, 23.0}, 2.8) <= 0) part = kMiddle;
  // The index finger and the back of the hand are one piece of glove.
  if (Capsule(p, {0, kTipRadius}, {0, 17}, kTipRadius) <= 0 ||
      RoundedBox(p, -3.5, 16.8, 19.5, 35.0, 5.5) <= 0) {
    part = kHand;
  }
  if (RoundedBox(p, -4.0, 17.3, 32.0, 38.0, 1.8) <= 0) part = kCuff;
  return part;
}

// Seams on the back of the glove, running down from between the knuckles.
bool SeamAt(Point p, double half_width) {
  p = Unscaled(p);
  return Capsule(p, {8.1, 22.0}, {7.9, 26.5}, half_width) <= 0 ||
         Capsule(p, {12.8, 23.0}, {12.4, 26.5}, half_width) <= 0;
}

}  // namespace

QImage MakeCursor(int scale) {
  const int size = 32 * scale;
  const double lean = kLean * M_PI / 180.0;
  // Screen directions of the hand's axes: u runs down the finger, v across it.
  const double ux = std::sin(lean), uy = std::cos(lean);
  const double vx = std::cos(lean), vy = -std::sin(lean);
  // Put the round of the fingertip into the corner, reaching just far enough past the borders to
  // cover the centre of pixel (0, 0).
  const double tip_radius = kTipRadius * kSize;
  const double corner = tip_radius / std::sqrt(2.0) + 0.35 / scale;
  const double ox = corner - tip_radius * ux, oy = corner - tip_radius * uy;
  RegionMap map(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double sx = (x + 0.5) / scale - ox, sy = (y + 0.5) / scale - oy;
      map.Set(x, y, PieceAt({sx * vx + sy * vy, sx * ux + sy * uy}));
    }
  }
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (map.At(x, y) == kNone) continue;
      const double sx = (x + 0.5) / scale - ox, sy = (y + 0.5) / scale - oy;
      const Point p{sx * vx + sy * vy, sx * ux + sy * uy};
      const bool ink = map.IsEdge(x, y, scale) || (map.At(x, y) == kHand && SeamAt(p, 0.55));
      image.setPixel(x, y, ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
  }
  return image;
}

}  // namespace pictures
