// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The board's background: a sheet of cream paper that was crumpled and smoothed out again.
//
// Crumpling leaves the sheet as a patchwork of small flat facets, each tipped a little its own
// way, with creases where they meet. The facets here are the cells of three layers of jittered
// points, large folds, the crumple's facets and small wrinkles, each cell with a random tilt;
// the layers' tilts add up, so big facets are broken up by smaller ones. Cell borders are bent
// by smooth noise and blended over a pixel or two so creases are soft. A few long folds run
// straight across the facets, each tipping the sheet one way on one side and the other way on
// the other, fading out towards its ends and away from it. Lighting the tilted sheet from the
// upper left gives the light and shadow of the folds; the shading is kept soft, as sticks and
// tokens are drawn on top.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "pictures.h"
#include "raster.h"

namespace pictures {
namespace {

constexpr int kSide = 350;

struct Site {
  double x, y;
  double tilt_x, tilt_y;  // slope of the facet
};

class FacetLayer {
 public:
  FacetLayer(std::uint64_t seed, double cell, double tilt, double softness)
      : cell_(cell), softness_(softness), warp_(seed ^ 0xABCDEFULL) {
    Random random(seed);
    columns_ = static_cast<int>(std::ceil(kSide / cell)) + 4;
    for (int j = 0; j < columns_; ++j) {
      for (int i = 0; i < columns_; ++i) {
        Site s;
        s.x = (i - 2 + 0.5 + random.Range(-0.45, 0.45)) * cell;
        s.y = (j - 2 + 0.5 + random.Range(-0.45, 0.45)) * cell;
        // A random direction and a steepness biased towards gentle.
        const double angle = random.Range(0, 2 * M_PI);
        const double steep = tilt * (0.25 + 0.75 * random.Uniform() * random.Uniform() * 1.6);
        s.tilt_x = steep * std::cos(angle);
        s.tilt_y = steep * std::sin(angle);
        sites_.push_back(s);
      }
    }
  }

  // Slope of the sheet at (x, y) from this layer; `crease` grows on the crushed line between
  // two facets, the more the sharper the fold between them.
  void Tilt(double x, double y, double& tx, double& ty, double& crease) const {
    // Bend the cell borders so creases are not ruler-straight.
    x += 0.07 * cell_ * warp_.At(x / cell_ * 1.3, y / cell_ * 1.3);
    y += 0.07 * cell_ * warp_.At(x / cell_ * 1.3 + 31.7, y / cell_ * 1.3);
    const int ci = static_cast<int>(std::floor(x / cell_)) + 2;
    const int cj = static_cast<int>(std::floor(y / cell_)) + 2;
    const Site* nearest = nullptr;
    const Site* second = nullptr;
    double d1 = 1e18, d2 = 1e18;
    for (int j = cj - 2; j <= cj + 2; ++j) {
      for (int i = ci - 2; i <= ci + 2; ++i) {
        if (i < 0 || j < 0 || i >= columns_ || j >= columns_) continue;
        const Site& s = sites_[j * columns_ + i];
        const double d = (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y);
        if (d < d1) {
          d2 = d1;
          second = nearest;
          d1 = d;
          nearest = &s;
        } else if (d < d2) {
          d2 = d;
          second = &s;
        }
      }
    }
    // Distance to the border between the two nearest cells, for blending across the crease.
    const double gap = std::hypot(second->x - nearest->x, second->y - nearest->y);
    const double border = (d2 - d1) / (2 * gap);
    const double w = 0.5 + 0.5 * SmoothStep(0, softness_, border);
    tx = w * nearest->tilt_x + (1 - w) * second->tilt_x;
    ty = w * nearest->tilt_y + (1 - w) * second->tilt_y;
    const double bend =
        std::hypot(nearest->tilt_x - second->tilt_x, nearest->tilt_y - second->tilt_y);
    crease += bend * (1 - SmoothStep(0, 0.9, border));
  }

 private:
  double cell_;
  double softness_;
  int columns_ = 0;
  ValueNoise warp_;
  std::vector<Site> sites_;
};

void Blur(std::vector<double>& values, int size, const std::vector<double>& kernel) {
  const int r = static_cast<int>(kernel.size()) / 2;
  std::vector<double> tmp(values.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        double sum = 0;
        for (int k = -r; k <= r; ++k) {
          const int sx = pass == 0 ? std::clamp(x + k, 0, size - 1) : x;
          const int sy = pass == 1 ? std::clamp(y + k, 0, size - 1) : y;
          sum += kernel[k + r] * values[sy * size + sx];
        }
        tmp[y * size + x] = sum;
      }
    }
    values.swap(tmp);
  }
}

// A long straight fold across the sheet.
struct Fold {
  double x, y;    // middle
  double dx, dy;  // unit direction along the fold
  double half_length;
  double slope;  // signed: ridges and valleys
  double reach;  // how far from the fold the sheet stays tipped
};

std::vector<Fold> MakeFolds() {
  Random random(0x70617065720021ULL);
  std::vector<Fold> folds;
  for (int i = 0; i < 16; ++i) {
    Fold f;
    f.x = random.Range(0, kSide);
    f.y = random.Range(0, kSide);
    // Folds square to the sheet's edges look ruled, so keep clear of those directions.
    const double angle =
        random.Range(0.2, M_PI / 2 - 0.2) + (random.Uniform() < 0.5 ? 0 : M_PI / 2);
    f.dx = std::cos(angle);
    f.dy = std::sin(angle);
    f.half_length = random.Range(90, 230);
    f.slope = random.Sign() * random.Range(0.12, 0.2);
    f.reach = random.Range(25, 70);
    folds.push_back(f);
  }
  return folds;
}

void FoldTilt(const std::vector<Fold>& folds, double x, double y, double& tx, double& ty) {
  for (const Fold& f : folds) {
    const double rx = x - f.x, ry = y - f.y;
    const double along = (rx * f.dx + ry * f.dy) / f.half_length;
    if (along <= -1 || along >= 1) continue;
    const double across = rx * f.dy - ry * f.dx;
    const double ends = (1 - along * along) * (1 - along * along);
    const double side = std::tanh(across / 0.8) * std::exp(-std::abs(across) / f.reach);
    // The sheet slopes away from the fold on both sides, across it.
    tx += f.slope * ends * side * f.dy;
    ty -= f.slope * ends * side * f.dx;
  }
}

}  // namespace

QImage MakePaper(int scale) {
  const int size = kSide * scale;
  const FacetLayer layers[] = {
      {0x70617065720011ULL, 95.0, 0.20, 1.2},  // big folds
      {0x70617065720012ULL, 40.0, 0.15, 0.8},  // the crumple's facets
      {0x70617065720013ULL, 17.0, 0.08, 0.6},  // small wrinkles
  };
  const std::vector<Fold> folds = MakeFolds();
  const ValueNoise bend(0x70617065720002ULL);
  const ValueNoise tint(0x70617065720003ULL);
  const ValueNoise fibre(0x70617065720004ULL);

  // Light from the upper left, fairly high so the shading stays gentle.
  const double lx = -0.55, ly = -0.45, lz = 0.70;
  const double light_norm = std::sqrt(lx * lx + ly * ly + lz * lz);
  std::vector<double> shade(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double px = (x + 0.5) / scale, py = (y + 0.5) / scale;
      // A slow swell of the sheet under the facets: the slope of smooth noise.
      auto swell = [&bend](double sx, double sy) { return 3.0 * bend.At(sx / 120.0, sy / 120.0); };
      double hx = swell(px + 1, py) - swell(px - 1, py);
      double hy = swell(px, py + 1) - swell(px, py - 1);
      FoldTilt(folds, px, py, hx, hy);
      // Facets are not quite flat either.
      hx += 0.03 * bend.Fractal(px / 22.0 + 70, py / 22.0, 2);
      hy += 0.03 * bend.Fractal(px / 22.0, py / 22.0 + 70, 2);
      double crease = 0;
      for (const FacetLayer& layer : layers) {
        double tx, ty;
        layer.Tilt(px, py, tx, ty, crease);
        hx += tx;
        hy += ty;
      }
      const double n = std::sqrt(hx * hx + hy * hy + 1);
      shade[y * size + x] = ((-hx * lx - hy * ly + lz) / n - lz) / light_norm - 0.16 * crease;
    }
  }
  Blur(shade, size,
       scale == 1 ? std::vector<double>{0.25, 0.5, 0.25}
                  : std::vector<double>{0.0625, 0.25, 0.375, 0.25, 0.0625});

  const double mid[3] = {234, 229, 209};
  const double light[3] = {247, 245, 233};
  const double dark[3] = {216, 204, 174};
  std::vector<double> rgb(static_cast<std::size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double px = (x + 0.5) / scale;
      const double py = (y + 0.5) / scale;
      double t = shade[y * size + x] * 3.4;
      // Broad patches where the sheet is a little more ivory or a little more cream.
      t += 0.12 * tint.Fractal(px / 140.0, py / 140.0, 2);
      t = std::clamp(t, -1.05, 1.0);
      const double grain = 1.8 * fibre.At(px / 1.3, py / 1.3);
      const double warm = 3.0 * tint.At(px / 90.0 + 40, py / 90.0);
      for (int c = 0; c < 3; ++c) {
        double v = t >= 0 ? Mix(mid[c], light[c], t) : Mix(mid[c], dark[c], -t);
        v += grain;
        if (c == 2) v -= warm;
        rgb[(y * size + x) * 3 + c] = v;
      }
    }
  }

  // Keep the picture's overall colour where the game expects it.
  return OpaqueImageWithAverage(std::move(rgb), size, QColor(234, 229, 208));
}

}  // namespace pictures
