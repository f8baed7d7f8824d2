// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The help panel's background: a light maple board with its grain running from top to bottom.
//
// Growth rings sit at uneven spacing across the board. The board's coordinate across the
// grain is bent by a few slow waves and smooth noise, so the rings wave as they run down it.
// Each ring grows slightly darker towards its end and closes with a thin orange-brown line.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "pictures.h"
#include "raster.h"

namespace pictures {
namespace {

constexpr int kSide = 325;

struct Ring {
  double start;     // across-grain position of the line that closes the previous ring
  double darkness;  // of that line, 0..1
  double half_width;
};

std::vector<Ring> MakeRings() {
  Random random(0x776F6F640001ULL);
  std::vector<Ring> rings;
  double x = -80;
  while (x < kSide + 80) {
    rings.push_back({x, random.Range(0.3, 1.0), random.Range(0.35, 0.8)});
    x += random.Range(7, 26);
  }
  return rings;
}

}  // namespace

QImage MakeWood(int scale) {
  const int size = kSide * scale;
  const std::vector<Ring> rings = MakeRings();
  const ValueNoise bend(0x776F6F640002ULL);
  const ValueNoise streaks(0x776F6F640003ULL);
  const ValueNoise tone(0x776F6F640004ULL);

  const QColor early(252, 245, 182);
  const QColor late(238, 219, 142);
  const QColor line(196, 128, 58);

  std::vector<double> rgb(static_cast<std::size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double px = (x + 0.5) / scale;
      const double py = (y + 0.5) / scale;
      const double across = px + 6.0 * std::sin(py / 48.0 + px / 160.0 + 0.7) +
                            10.0 * bend.Fractal(px / 110.0, py / 210.0, 2) +
                            1.2 * bend.At(px / 18.0 + 50, py / 60.0);
      // The ring this pixel is in: the last one starting at or before it.
      const auto next = std::upper_bound(rings.begin(), rings.end(), across,
                                         [](double v, const Ring& r) { return v < r.start; });
      const Ring& after = *next;
      const Ring& before = *(next - 1);
      const double t = (across - before.start) / (after.start - before.start);

      QColor c = MixColor(early, late, 0.45 * SmoothStep(0.4, 1.0, t));
      // Closing lines on both sides; the nearer one dominates.
      double ink = 0;
      for (const Ring* r : {&before, &after}) {
        const double d = (across - r->start) / r->half_width;
        ink = std::max(ink, r->darkness * std::exp(-d * d));
      }
      c = MixColor(c, line, 0.85 * ink);

      const double fibre = 3.0 * streaks.Fractal(px / 1.1, py / 28.0, 2) +
                           2.5 * tone.Fractal(px / 120.0, py / 120.0, 2);
      double* p = &rgb[(y * size + x) * 3];
      p[0] = c.red() + fibre;
      p[1] = c.green() + fibre;
      p[2] = c.blue() + 1.4 * fibre;
    }
  }

  // Keep the picture's overall colour where the game expects it.
  return OpaqueImageWithAverage(std::move(rgb), size, QColor(247, 238, 164));
}

}  // namespace pictures
