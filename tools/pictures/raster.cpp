// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "raster.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <tuple>

namespace pictures {

// The state only steps by an odd constant, so it visits all 2^64 values before repeating. The
// shifts and multiplications scramble a copy, and unsigned overflow simply wraps.
std::uint64_t Random::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53 and
// never 1.
double Random::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

// Hashes the seed and coordinates instead of reading a stored table, so neighbouring cells get the
// same value for a corner they share. Negative coordinates wrap when cast to unsigned.
double ValueNoise::Lattice(std::int64_t x, std::int64_t y) const {
  std::uint64_t h = seed_ ^ (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL) ^
                    (static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4FULL);
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDULL;
  h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  // 53 bits times 2^-52 cover [0, 2); subtracting 1 moves that to [-1, 1).
  return static_cast<double>(h >> 11) * 0x1.0p-52 - 1.0;
}

double ValueNoise::At(double x, double y) const {
  // Floor, not truncation, keeps cells even across zero: x = -0.25 lies in cell -1 at fraction
  // 0.75.
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx);
  const auto iy = static_cast<std::int64_t>(fy);
  // First and second derivatives are zero at 0 and 1, so no creases show along cell borders.
  auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
  const double tx = fade(x - fx);
  const double ty = fade(y - fy);
  const double top = Mix(Lattice(ix, iy), Lattice(ix + 1, iy), tx);
  const double bottom = Mix(Lattice(ix, iy + 1), Lattice(ix + 1, iy + 1), tx);
  return Mix(top, bottom, ty);
}

// Dividing by the summed weights keeps the result within the range of At: two octaves at
// persistence 0.5 weigh 1 and 0.5 and are divided by 1.5. Needs at least one octave, as zero would
// give 0 / 0.
double ValueNoise::Fractal(double x, double y, int octaves, double persistence) const {
  double sum = 0;
  double weight = 1;
  double total = 0;
  for (int i = 0; i < octaves; ++i) {
    // Offset each octave so the lattice points of different octaves do not line up.
    sum += weight * At(x + 17.31 * i, y - 9.77 * i);
    total += weight;
    weight *= persistence;
    x *= 2;
    y *= 2;
  }
  return sum / total;
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The edges must differ. With edges 0.4 and 1.0, v = 0.7 gives t = 0.5 and a result of 0.5.
double SmoothStep(double edge0, double edge1, double v) {
  const double t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

double Mix(double a, double b, double t) { return a + (b - a) * t; }

// Ignores the alpha of both colours and returns an opaque one. Channels round to nearest: 204 to
// 159 at t = 0.5 is 181.5, which becomes 182.
QColor MixColor(const QColor& a, const QColor& b, double t) {
  auto channel = [t](int p, int q) {
    return std::clamp(static_cast<int>(std::lround(Mix(p, q, t))), 0, 255);
  };
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                channel(a.blue(), b.blue()));
}

double BayerThreshold(int x, int y) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The half step centres the thresholds between 1/32 and 31/32, so a coverage of 0 passes no
  // pixel and 1 passes all of them. The masks repeat the table every 4 pixels.
  return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

RegionMap::RegionMap(int width, int height)
    : width_(width), height_(height), ids_(static_cast<std::size_t>(width) * height, 0) {}

int RegionMap::At(int x, int y) const {
  // Lets IsEdge probe past the border without checks of its own. Set has no such guard, so its
  // callers must stay inside.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return ids_[y * width_ + x];
}

// Only a lower id counts, so where two regions touch, the line is drawn on the upper one alone and
// not doubled.
bool RegionMap::IsEdge(int x, int y, double radius) const {
  const int id = At(x, y);
  if (id == 0) return false;
  const int reach = static_cast<int>(std::floor(radius));
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      // Limits the square scan to a disc: radius 1 tests the four direct neighbours but not the
      // diagonals, whose squared distance is 2.
      if (dx * dx + dy * dy > radius * radius) continue;
      if (At(x + dx, y + dy) < id) return true;
    }
  }
  return false;
}

int CountTransparent(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == 0) ++count;
    }
  }
  return count;
}

bool HasBinaryAlpha(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int a = qAlpha(image.pixel(x, y));
      if (a != 0 && a != 255) return false;
    }
  }
  return true;
}

QColor AverageColor(const QImage& image) {
  double r = 0, g = 0, b = 0;
  long n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Alpha only decides whether a pixel counts; a partly transparent one has full weight.
      if (qAlpha(p) == 0) continue;
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
      ++n;
    }
  }
  if (n == 0) return QColor(0, 0, 0, 0);
  return QColor(static_cast<int>(std::lround(r / n)), static_cast<int>(std::lround(g / n)),
                static_cast<int>(std::lround(b / n)));
}

// Sorting the boxes reorders the pixel list and loses positions, so a second pass over the image
// assigns the palette indices. Alpha is dropped.
QImage ToPalette(const QImage& image, int colours) {
  using Rgb = std::array<int, 3>;
  std::vector<Rgb> pixels;
  pixels.reserve(static_cast<std::size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      pixels.push_back({qRed(p), qGreen(p), qBlue(p)});
    }
  }
  // Each box is a run of `pixels`; the box with the widest channel is split at its median.
  struct Box {
    std::size_t begin, end;
  };
  auto range = [&pixels](const Box& box, int channel) {
    int lo = 255, hi = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      lo = std::min(lo, pixels.at(i).at(channel));
      hi = std::max(hi, pixels.at(i).at(channel));
    }
    return hi - lo;
  };
  std::vector<Box> boxes{{0, pixels.size()}};
  while (static_cast<int>(boxes.size()) < colours) {
    std::size_t widest = 0;
    int widestChannel = 0, widestRange = 0;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
      for (int channel = 0; channel < 3; ++channel) {
        const int r = range(boxes.at(b), channel);
        // Strictly greater, so ties go to the earliest box and channel and the palette stays
        // reproducible.
        if (r > widestRange) {
          widest = b;
          widestChannel = channel;
          widestRange = r;
        }
      }
    }
    if (widestRange == 0) break;  // every box holds a single colour
    Box& box = boxes.at(widest);
    // Ordered by the whole colour, so the split is the same whatever the sort's algorithm.
    const int c = widestChannel;
    std::sort(pixels.begin() + static_cast<std::ptrdiff_t>(box.begin),
              pixels.begin() + static_cast<std::ptrdiff_t>(box.end),
              [c](const Rgb& a, const Rgb& b) {
                return std::tuple(a.at(c), a.at((c + 1) % 3), a.at((c + 2) % 3)) <
                       std::tuple(b.at(c), b.at((c + 1) % 3), b.at((c + 2) % 3));
              });
    // The box has at least two colours here, so both halves end up non-empty. For sorted A A A B
    // the middle starts at 2, walks back to 0, then forward to 3, splitting 3 and 1.
    std::size_t middle = box.begin + (box.end - box.begin) / 2;
    // Keep one colour on one side of the split.
    while (middle > box.begin && pixels.at(middle - 1) == pixels.at(middle)) --middle;
    if (middle == box.begin) {
      while (middle < box.end && pixels.at(middle) == pixels.at(box.begin)) ++middle;
    }
    // Copy the upper half before shortening the box, and push last: push_back may reallocate and
    // leave the reference dangling.
    const Box upper{middle, box.end};
    box.end = middle;
    boxes.push_back(upper);
  }
  QList<QRgb> palette;
  for (const Box& box : boxes) {
    double sum[3] = {0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
      for (int channel = 0; channel < 3; ++channel) sum[channel] += pixels.at(i).at(channel);
    }
    const double n = static_cast<double>(box.end - box.begin);
    palette.push_back(qRgb(static_cast<int>(std::lround(sum[0] / n)),
                           static_cast<int>(std::lround(sum[1] / n)),
                           static_cast<int>(std::lround(sum[2] / n))));
  }
  QImage out(image.size(), QImage::Format_Indexed8);
  out.setColorTable(palette);
  // Remembers the answer for each distinct colour, so the palette search runs once per colour
  // rather than once per pixel.
  std::map<QRgb, int> nearest;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y) | 0xFF000000u;
      auto found = nearest.find(p);
      if (found == nearest.end()) {
        int best = 0, bestDistance = INT_MAX;
        for (int i = 0; i < palette.size(); ++i) {
          const QRgb q = palette.at(i);
          const int dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
          const int distance = dr * dr + dg * dg + db * db;
          if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
          }
        }
        found = nearest.emplace(p, best).first;
      }
      out.setPixel(x, y, static_cast<uint>(found->second));
    }
  }
  return out;
}

// Rows and columns left over when the size is not a multiple of the factor are dropped.
QImage Downsample(const QImage& image, int factor) {
  const QImage source = image.convertToFormat(QImage::Format_ARGB32);
  QImage out(source.width() / factor, source.height() / factor, QImage::Format_ARGB32);
  const int n = factor * factor;
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      long r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < factor; ++sy) {
        for (int sx = 0; sx < factor; ++sx) {
          const QRgb p = source.pixel(x * factor + sx, y * factor + sy);
          // Weighting by alpha keeps the hidden colour of transparent pixels out of the edges. One
          // opaque red pixel among three clear ones at factor 2 stays pure red, with alpha (255 +
          // 2) / 4 = 64.
          r += qRed(p) * qAlpha(p);
          g += qGreen(p) * qAlpha(p);
          b += qBlue(p) * qAlpha(p);
          a += qAlpha(p);
        }
      }
      // Nothing visible in the block, and dividing by the alpha sum would be a division by zero.
      if (a == 0) {
        out.setPixel(x, y, qRgba(0, 0, 0, 0));
      } else {
        out.setPixel(x, y,
                     qRgba(static_cast<int>((r + a / 2) / a), static_cast<int>((g + a / 2) / a),
                           static_cast<int>((b + a / 2) / a), static_cast<int>((a + n / 2) / n)));
      }
    }
  }
  return out;
}

// Takes the values by copy because it shifts them in place; callers can move theirs in. They run
// row by row, three per pixel.
QImage OpaqueImageWithAverage(std::vector<double> rgb, int size, const QColor& average) {
  const double target[3] = {static_cast<double>(average.red()),
                            static_cast<double>(average.green()),
                            static_cast<double>(average.blue())};
  const std::size_t pixels = static_cast<std::size_t>(size) * size;
  for (std::size_t c = 0; c < 3; ++c) {
    double sum = 0;
    for (std::size_t i = 0; i < pixels; ++i) sum += rgb.at(i * 3 + c);
    // A channel averaging 240 with target 247 gets +7 everywhere. This precedes rounding and
    // clamping, so values pushed outside 0..255 are cut off afterwards.
    const double shift = target[c] - sum / static_cast<double>(pixels);
    for (std::size_t i = 0; i < pixels; ++i) rgb.at(i * 3 + c) += shift;
  }
  auto channel = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
  QImage image(size, size, QImage::Format_RGB32);
  for (int y = 0; y < size; ++y) {
    // Format_RGB32 stores one QRgb per pixel, so rows can be written directly; qRgb fills in full
    // alpha.
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size; ++x) {
      const double* p = &rgb.at((static_cast<std::size_t>(y) * size + x) * 3);
      line[x] = qRgb(channel(p[0]), channel(p[1]), channel(p[2]));
    }
  }
  return image;
}

}  // namespace pictures
