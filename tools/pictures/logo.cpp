// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The game's word mark: "Quelt" in chunky rounded letters climbing gently to the right, filled
// with bands of violet to purple, outlined in lavender and casting a lavender-blue shadow to the
// lower right. The letters are drawn as thick round-capped strokes along hand-placed centre
// lines, so the word mark does not depend on the fonts of the machine that draws it.

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "pictures.h"
#include "raster.h"

namespace pictures {
namespace {

constexpr int kWidth = 74;
constexpr int kHeight = 34;
constexpr int kClearTop = 5;  // rows left empty above the letters

constexpr double kStroke = 3.8;  // letter stroke width
constexpr double kHalf = kStroke / 2;
constexpr double kOutline = 1.0;
constexpr double kShadow = 2.0;  // shadow offset, right and down
constexpr double kRise = -2.5;   // degrees; negative turns the word up to the right
constexpr double kGap = 2.3;     // between letters' outer edges
constexpr double kBase = 28.0;   // outer bottom of the letters
constexpr double kXHeight = 15.0;
constexpr double kCapHeight = 19.0;
constexpr double kAscender = 19.0;

struct Stroke {
  QPainterPath path;
  double width;
};

// Centre lines of the letters, left to right, starting at outer x = 0.
std::vector<Stroke> Letters() {
  std::vector<Stroke> strokes;
  const double baseline = kBase - kHalf;           // centre line of strokes on the baseline
  const double x_line = kBase - kXHeight + kHalf;  // centre line at the x-height
  double left = 0;

  {  // Q: an upright oval with a tail leaving it at the lower right.
    const double rx = 6.6, ry = kCapHeight / 2 - kHalf;
    const double cx = left + kHalf + rx, cy = kBase - kCapHeight / 2;
    QPainterPath oval;
    oval.addEllipse(QPointF(cx, cy), rx, ry);
    strokes.push_back({oval, kStroke});
    QPainterPath tail;
    tail.moveTo(cx + 3.0, cy + 4.4);
    tail.lineTo(cx + 6.6, cy + 9.8);
    strokes.push_back({tail, kStroke});
    left = cx + rx + kHalf + kGap;
  }
  {  // u
    const double w = 8.0;
    const double x = left + kHalf;
    QPainterPath cup;
    cup.moveTo(x, x_line);
    cup.lineTo(x, baseline - w / 2);
    cup.arcTo(QRectF(x, baseline - w, w, w), 180, 180);
    cup.lineTo(x + w, x_line);
    strokes.push_back({cup, kStroke});
    QPainterPath stem;
    stem.moveTo(x + w, x_line);
    stem.lineTo(x + w, baseline);
    strokes.push_back({stem, kStroke});
    left = x + w + kHalf + kGap;
  }
  {  // e: a bar across the middle, then the bowl round from its right end, open at the lower
     // right.
    const double rx = 5.7, ry = kXHeight / 2 - kHalf;
    const double cx = left + kHalf + rx, cy = kBase - kXHeight / 2;
    const double bar_y = cy + 0.9;
    QPainterPath bowl;
    bowl.moveTo(cx + rx, bar_y);
    bowl.arcTo(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry), 0, 290);
    strokes.push_back({bowl, kStroke});
    QPainterPath bar;
    bar.moveTo(cx - rx, bar_y);
    bar.lineTo(cx + rx, bar_y);
    strokes.push_back({bar, 2.0});
    left = cx + rx + kHalf + kGap;
  }
  {  // l
    const double x = left + kHalf;
    QPainterPath stem;
    stem.moveTo(x, kBase - kAscender + kHalf);
    stem.lineTo(x, baseline);
    strokes.push_back({stem, kStroke});
    left = x + kHalf + kGap;
  }
  {  // t: a stem curling to the right at its foot, and a cross bar at the x-height.
    const double x = left + kHalf + 3.0;
    QPainterPath stem;
    stem.moveTo(x, kBase - 17.5 + kHalf);
    stem.lineTo(x, baseline - 2.6);
    stem.quadTo(x, baseline, x + 3.0, baseline);
    strokes.push_back({stem, kStroke});
    QPainterPath bar;
    bar.moveTo(x - 3.0, x_line);
    bar.lineTo(x + 3.4, x_line);
    strokes.push_back({bar, kStroke});
  }
  return strokes;
}

QPainterPath Outline(const QPainterPath& centre_line, double width) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  return stroker.createStroke(centre_line);
}

}  // namespace

QImage MakeLogo(int scale) {
  std::vector<QPainterPath> fill, edge;
  QRectF bounds;
  for (const Stroke& s : Letters()) {
    fill.push_back(Outline(s.path, s.width));
    edge.push_back(Outline(s.path, s.width + 2 * kOutline));
    bounds = bounds.united(edge.back().boundingRect());
  }

  // Turn the word up to the right about its middle, then fit it and its shadow into the free
  // area below the empty top rows, centred across.
  QTransform rise;
  rise.translate(bounds.center().x(), bounds.center().y());
  rise.rotate(kRise);
  rise.translate(-bounds.center().x(), -bounds.center().y());
  QRectF turned;
  for (const QPainterPath& p : edge) turned = turned.united(rise.map(p).boundingRect());
  const QRectF with_shadow = turned.adjusted(0, 0, kShadow, kShadow);
  const double dx = (kWidth - with_shadow.width()) / 2 - with_shadow.left();
  const double dy =
      kClearTop + (kHeight - kClearTop - with_shadow.height()) / 2 - with_shadow.top();
  if (with_shadow.width() > kWidth || with_shadow.height() > kHeight - kClearTop) {
    std::fprintf(stderr, "logo: the word does not fit (%.1f x %.1f)\n", with_shadow.width(),
                 with_shadow.height());
  }
  const QTransform place = rise * QTransform::fromTranslate(dx, dy);
  const QTransform to_letters = place.inverted();

  auto inside = [](const std::vector<QPainterPath>& paths, const QPointF& p) {
    return std::any_of(paths.begin(), paths.end(),
                       [&p](const QPainterPath& path) { return path.contains(p); });
  };

  const int w = kWidth * scale, h = kHeight * scale;
  enum Kind { kEmpty, kShadowPixel, kEdgePixel, kFillPixel };
  std::vector<Kind> kinds(static_cast<std::size_t>(w) * h, kEmpty);
  int top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QPointF here((x + 0.5) / scale, (y + 0.5) / scale);
      const QPointF p = to_letters.map(here);
      Kind k = kEmpty;
      if (inside(fill, p)) {
        k = kFillPixel;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      } else if (inside(edge, p)) {
        k = kEdgePixel;
      } else if (inside(edge, to_letters.map(here - QPointF(kShadow, kShadow)))) {
        k = kShadowPixel;
      }
      kinds[y * w + x] = k;
    }
  }

  const QColor bands[4] = {QColor(96, 0, 255), QColor(128, 0, 255), QColor(160, 0, 255),
                           QColor(192, 0, 255)};
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      switch (kinds[y * w + x]) {
        case kEmpty:
          break;
        case kShadowPixel:
          image.setPixel(x, y, qRgb(128, 128, 255));
          break;
        case kEdgePixel:
          image.setPixel(x, y, qRgb(192, 128, 255));
          break;
        case kFillPixel: {
          const int band = std::clamp(4 * (y - top) / (bottom - top + 1), 0, 3);
          image.setPixel(x, y, bands[band].rgb());
          break;
        }
      }
    }
  }
  return image;
}

}  // namespace pictures
