// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// make_pictures OUTPUT_DIR [CONTACT_SHEET.png]
//
// Draws every picture of the game into OUTPUT_DIR (normally assets/). Nothing is random from
// run to run: the same files come out each time. With a second argument it also writes a
// contact sheet showing all pictures enlarged over a checkerboard, for looking them over.

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "pictures.h"
#include "raster.h"

namespace {

struct Picture {
  QString name;
  QImage image;
  bool binary_alpha;
  // Written as an 8-bit palette image, for pictures of few colours that stay on screen.
  bool palette = false;
};

bool Write(const QString& dir, const Picture& picture) {
  const QString path = QDir(dir).filePath(picture.name);
  QImageWriter writer(path);
  if (picture.name.endsWith(QLatin1String(".jpg"))) {
    writer.setFormat("jpeg");
    writer.setQuality(92);
    writer.setOptimizedWrite(true);
  } else {
    writer.setFormat("png");
    writer.setCompression(100);  // in percent: the strongest zlib level
  }
  const bool opaque = picture.name.endsWith(QLatin1String(".jpg"));
  const QImage image =
      picture.palette
          ? pictures::ToPalette(picture.image, 256)
          : picture.image.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  if (!writer.write(image)) {
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
  }
  return true;
}

// Reads the written file back, so the figures printed are those of what the game will load.
bool Report(const QString& dir, const Picture& picture) {
  QImageReader reader(QDir(dir).filePath(picture.name));
  const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) {
    std::fprintf(stderr, "cannot read back %s\n", qPrintable(picture.name));
    return false;
  }
  const QColor average = pictures::AverageColor(image);
  std::printf("%-22s %4d x %-4d transparent %5d  average (%d, %d, %d)%s\n",
              qPrintable(picture.name), image.width(), image.height(),
              pictures::CountTransparent(image), average.red(), average.green(), average.blue(),
              pictures::HasBinaryAlpha(image) ? "" : "  smooth alpha");
  if (picture.binary_alpha && !pictures::HasBinaryAlpha(image)) {
    std::fprintf(stderr, "%s should have binary alpha\n", qPrintable(picture.name));
    return false;
  }
  return true;
}

void WriteContactSheet(const QString& path, const std::vector<Picture>& all) {
  constexpr int kMargin = 12;
  constexpr int kWidth = 1500;
  // Small pictures are shown 8 times larger and their @2x versions 4 times, so both come out the
  // same size; the backgrounds as they are.
  auto zoom = [](const QImage& image) {
    const int side = std::max(image.width(), image.height());
    if (side <= 34) return 8;
    if (side <= 80) return 4;
    if (side <= 150) return 2;
    return 1;
  };
  int x = kMargin, y = kMargin, row_height = 0, height = kMargin;
  std::vector<QPoint> places;
  for (const Picture& p : all) {
    const int z = zoom(p.image);
    const int w = p.image.width() * z, h = p.image.height() * z;
    if (x + w + kMargin > kWidth) {
      x = kMargin;
      y += row_height + kMargin;
      row_height = 0;
    }
    places.emplace_back(x, y);
    x += w + kMargin;
    row_height = std::max(row_height, h);
    height = y + row_height + kMargin;
  }
  QImage sheet(kWidth, height, QImage::Format_ARGB32);
  sheet.fill(QColor(90, 90, 90));
  QPainter painter(&sheet);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const QImage& image = all[i].image;
    const int z = zoom(image);
    const QRect target(places[i], image.size() * z);
    for (int cy = 0; cy < target.height(); cy += 8) {
      for (int cx = 0; cx < target.width(); cx += 8) {
        const bool dark = ((cx / 8) + (cy / 8)) % 2;
        painter.fillRect(QRect(target.x() + cx, target.y() + cy, std::min(8, target.width() - cx),
                               std::min(8, target.height() - cy)),
                         dark ? QColor(170, 170, 170) : QColor(230, 230, 230));
      }
    }
    painter.drawImage(target, image);
  }
  painter.end();
  sheet.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR [CONTACT_SHEET.png]\n", argv[0]);
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }

  using pictures::TokenColor;
  const std::vector<Picture> all = {
      {"blue_token.png", pictures::MakeToken(TokenColor::kBlue, 1), true},
      {"blue_token@2x.png", pictures::MakeToken(TokenColor::kBlue, 2), true},
      {"yellow_token.png", pictures::MakeToken(TokenColor::kYellow, 1), true},
      {"yellow_token@2x.png", pictures::MakeToken(TokenColor::kYellow, 2), true},
      {"cursor.png", pictures::MakeCursor(1), true},
      {"cursor@2x.png", pictures::MakeCursor(2), true},
      {"icon.png", pictures::MakeIcon(1), true},
      {"icon@2x.png", pictures::MakeIcon(2), true},
      {"icon_128.png", pictures::MakeSmoothIcon(128), false},
      // The other sizes a desktop's icon theme asks for, each drawn at its size.
      {"icon_16.png", pictures::MakeSmallIcon(16), true},
      {"icon_24.png", pictures::MakeSmallIcon(24), true},
      {"icon_48.png", pictures::MakeSmoothIcon(48), false},
      {"icon_64.png", pictures::MakeSmoothIcon(64), false},
      {"icon_256.png", pictures::MakeSmoothIcon(256), false},
      {"logo.png", pictures::MakeLogo(1), true},
      {"logo@2x.png", pictures::MakeLogo(2), true},
      // The paper is on screen all the game: in 256 colours it is within a few levels of its
      // drawing and takes a quarter of the memory of a full-colour one once decoded.
      {"paper.png", pictures::MakePaper(1), false, true},
      {"paper@2x.png", pictures::MakePaper(2), false, true},
      {"wood.jpg", pictures::MakeWood(1), false},
      {"wood@2x.jpg", pictures::MakeWood(2), false},
  };

  // The tokens' mask is part of their look in the game: the board relies on these corners.
  for (const Picture& p : all) {
    if (p.name.endsWith(QLatin1String("_token.png")) &&
        pictures::CountTransparent(p.image) != pictures::kTokenTransparentPixels) {
      std::fprintf(stderr, "%s: %d transparent pixels, expected %d\n", qPrintable(p.name),
                   pictures::CountTransparent(p.image), pictures::kTokenTransparentPixels);
      return 1;
    }
  }
  // The pointer's hot spot is its top left pixel, so the fingertip has to be there.
  for (const Picture& p : all) {
    if (p.name.startsWith(QLatin1String("cursor")) && qAlpha(p.image.pixel(0, 0)) != 255) {
      std::fprintf(stderr, "%s: the fingertip is not at (0, 0)\n", qPrintable(p.name));
      return 1;
    }
  }

  // The word mark is placed in the window expecting its first rows to be empty.
  for (const Picture& p : all) {
    if (!p.name.startsWith(QLatin1String("logo"))) continue;
    const int clear_rows = 5 * p.image.height() / 34;
    for (int y = 0; y < clear_rows; ++y) {
      for (int x = 0; x < p.image.width(); ++x) {
        if (qAlpha(p.image.pixel(x, y)) != 0) {
          std::fprintf(stderr, "%s: row %d is not empty\n", qPrintable(p.name), y);
          return 1;
        }
      }
    }
  }

  for (const Picture& p : all) {
    if (!Write(dir, p) || !Report(dir, p)) return 1;
  }
  if (argc > 2) WriteContactSheet(QString::fromLocal8Bit(argv[2]), all);
  return 0;
}
