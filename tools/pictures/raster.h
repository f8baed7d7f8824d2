// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Small raster helpers shared by the picture generator: a deterministic random source, value
// noise, per-pixel region maps with cartoon outlines, and a few image statistics.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <vector>

namespace pictures {

// splitmix64. The standard library's distributions differ between implementations, so the
// generator draws all its numbers from here to get the same pictures everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  double Uniform();  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double Sign() { return Uniform() < 0.5 ? -1.0 : 1.0; }

 private:
  std::uint64_t state_;
};

// Smooth 2D value noise in [-1, 1] with a quintic fade between lattice points.
class ValueNoise {
 public:
  explicit ValueNoise(std::uint64_t seed) : seed_(seed) {}
  double At(double x, double y) const;
  // Sum of octaves, each twice the frequency of the one before, normalised to [-1, 1].
  double Fractal(double x, double y, int octaves, double persistence = 0.5) const;

 private:
  double Lattice(std::int64_t x, std::int64_t y) const;
  std::uint64_t seed_;
};

double Clamp01(double v);
double SmoothStep(double edge0, double edge1, double v);
double Mix(double a, double b, double t);
QColor MixColor(const QColor& a, const QColor& b, double t);
// 4x4 ordered dither threshold in (0, 1) for pixel (x, y).
double BayerThreshold(int x, int y);

// A picture made of flat regions. Each pixel holds the id of the region on top there; 0 means
// empty (transparent). Regions painted later sit on top of earlier ones.
class RegionMap {
 public:
  RegionMap(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  int At(int x, int y) const;  // 0 outside the picture
  void Set(int x, int y, int id) { ids_[y * width_ + x] = id; }
  // True for pixels that lie within `radius` of the empty area, of the picture's border, or of
  // a region with a lower id: the ink line each region draws along its own edge.
  bool IsEdge(int x, int y, double radius) const;

 private:
  int width_;
  int height_;
  std::vector<int> ids_;
};

int CountTransparent(const QImage& image);
bool HasBinaryAlpha(const QImage& image);
QColor AverageColor(const QImage& image);  // over opaque pixels
// An opaque size x size image from interleaved red, green, blue values, each channel first
// shifted so that its average is `average` (the colour the game expects of the picture).
QImage OpaqueImageWithAverage(std::vector<double> rgb, int size, const QColor& average);
// An opaque image in at most `colours` colours (at most 256), as an 8-bit palette image: the
// palette by median cut over all pixels, each pixel its nearest palette colour, no dithering.
// Pictures of a narrow range of colours, such as the paper, come out within a few levels of
// the original and take a quarter of the memory once decoded.
QImage ToPalette(const QImage& image, int colours);
// Shrinks by an integer factor, averaging premultiplied colour (for smooth-edged renditions).
QImage Downsample(const QImage& image, int factor);

}  // namespace pictures
