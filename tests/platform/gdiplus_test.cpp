/*
 * Checks PNG output and image drawing by comparing pixels. Encoded pictures are decoded again,
 * while blended ones are held against what QPainter makes of the same source, position and
 * opacity. The blend is tested from the outside in: GdipDrawImage with clipping and flips, then
 * single rows, then blocks of rows, through the ways named best and portable. Pseudo-random
 * content comes from fixed seeds, and setPixel and pixel handle raw premultiplied words in the
 * format used.
 */
#include "platform/gdiplus/gdiplus.h"
#include "platform/gdiplus/source_over.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <cstdint>
#include <cstring>
#include <vector>

namespace melodeck {
namespace {

// Red grows by 30 a column and green by 30 a row, so a shifted or swapped pixel shows; column 0 is
// translucent.
QImage Picture(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qPremultiply(qRgba(x * 30, y * 30, 90, x == 0 ? 128 : 255)));
  return img;
}

TEST(GdipPng, BytesAreExactlyThePng) {
  QByteArray png;
  ASSERT_TRUE(GdipEncodePng(Picture(5, 3), &png));
  ASSERT_GT(png.size(), 12);
  EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
  EXPECT_TRUE(png.endsWith(QByteArray::fromHex("0000000049454e44ae426082")));  // IEND closes it
  auto back = GdipLoadImage(png);
  ASSERT_TRUE(back.has_value());
  const QImage again = back->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage want = Picture(5, 3);
  // PNG stores colours unmultiplied, so column 0 with alpha 128 is divided by its alpha on the way
  // out and multiplied again on the way in. That rounding may move a channel by one.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 32; c += 8)
        EXPECT_NEAR(int(again.pixel(x, y) >> c & 0xFF), int(want.pixel(x, y) >> c & 0xFF), 1);
  QByteArray none;
  EXPECT_FALSE(GdipEncodePng(QImage(), &none));
  EXPECT_TRUE(none.isEmpty());
}

TEST(GdipPng, FileIsReplacedWholeEvenWhenReadOnly) {
  test::TempFolder dir;
  const QString path = dir.write("shot.png", "old bytes");
  // An ordinary user can no longer open the file for writing. Giving the name to a new file takes
  // write permission on the folder, not on the old file.
  QFile::setPermissions(path, QFileDevice::ReadOwner);
  ASSERT_TRUE(GdipSavePngFile(Picture(4, 4), path));
  QImageReader reader(path);
  EXPECT_EQ(reader.size(), QSize(4, 4));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
  EXPECT_FALSE(GdipSavePngFile(Picture(4, 4), dir.path()));  // a folder is no file
  EXPECT_FALSE(GdipSavePngFile(Picture(4, 4), dir.file("missing/x.png")));
  EXPECT_FALSE(GdipSavePngFile(QImage(), dir.file("y.png")));
  EXPECT_FALSE(QFile::exists(dir.file("y.png")));
}

QImage Grey(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(50, 50, 50));
  return img;
}

TEST(GdipDrawImage, AreaAveragesStrongDownscalesWithinTheRectangle) {
  // An 8 x 8 checkerboard inside a red frame; the board alone drawn at 2 x 2.
  QImage src(10, 10, QImage::Format_ARGB32_Premultiplied);
  src.fill(qRgb(255, 0, 0));
  for (int y = 1; y < 9; ++y)
    for (int x = 1; x < 9; ++x) src.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  QImage dst = Grey(4, 4);
  GdipDrawParams p;
  p.sourceRect = QRect(1, 1, 8, 8);
  p.destRect = QRect(1, 1, 2, 2);
  ASSERT_TRUE(GdipDrawImage(PixelView::Of(dst), src, p));
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 3; ++x) {
      const QRgb c = dst.pixel(x, y);
      // Each target pixel covers 4 x 4 source pixels, eight white and eight black, so the mean is
      // 8 * 255 / 16 = 127.5. Picking single pixels would give 0 or 255.
      EXPECT_NEAR(qRed(c), 128, 10);
      EXPECT_EQ(qRed(c), qBlue(c)) << "no red from the frame";
    }
  EXPECT_EQ(dst.pixel(0, 0), qRgb(50, 50, 50));
  EXPECT_EQ(dst.pixel(3, 3), qRgb(50, 50, 50));
}

// The upright turn of a 1:1 draw blends as QPainter does: every alpha, every opacity in percent,
// rows whose length is no multiple of four, a draw cut at the destination's left and right and
// at its top, and a bottom-up destination.
TEST(GdipDrawImage, UprightOneToOneIsQPaintersBlend) {
  std::uint32_t seed = 7;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  // The compiler chooses the order of the three next() calls, so colours may differ between
  // builds. Both sides of a comparison still get the same picture.
  auto premultiplied = [&](int a) { return qPremultiply(qRgba(next() % 256, next() % 256, next() % 256, a)); };
  // 259 exceeds 256, so a row steps through every alpha, except memory row 2, which is opaque.
  QImage src(259, 6, QImage::Format_ARGB32_Premultiplied);  // bottom-up rows: the picture upside down
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) src.setPixel(x, y, premultiplied(y == 2 ? 255 : (x + y * 50) % 256));
  const QImage upright = src.mirrored(false, true);
  QImage back(250, 5, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < back.height(); ++y)
    for (int x = 0; x < back.width(); ++x) back.setPixel(x, y, premultiplied(y == 0 ? 255 : next() % 256));
  // The size of from is also the drawn size, which keeps the scale at 1:1. At {-3, -1} a width of
  // 257 covers columns -3 to 253 of a destination 250 wide: three are cut at the left, four at the
  // right.
  struct Case {
    QPoint at;
    QRect from;
    bool bottomUpDest;
  } cases[] = {{{0, 0}, {0, 0, 250, 5}, false}, {{-3, -1}, {2, 1, 257, 5}, false},
               {{5, 1}, {0, 0, 259, 6}, false}, {{1, 0}, {0, 1, 247, 4}, true},
               {{7, 2}, {3, 4, 1, 1}, false},  // one pixel: QPainter fills it as a colour
               {{-1, 4}, {3, 0, 2, 1}, true}, {{249, -2}, {8, 0, 1, 5}, false}};
  for (const Case& c : cases)
    for (int percent = 0; percent <= 100; ++percent) {
      QImage want = back.copy();
      {
        // The painter's scope ends before want is read, which finishes the painting.
        QPainter g(&want);
        g.setOpacity(percent / 100.0);
        g.drawImage(c.at, upright, c.from);
      }
      QImage got = back.copy();
      // A bottom-up destination starts as the flipped background and is flipped back after the
      // draw, so the comparison stays in upright coordinates.
      QImage memory = c.bottomUpDest ? got.mirrored(false, true) : QImage();
      const PixelView dest = c.bottomUpDest ? PixelView::BottomUp(memory.bits(), memory.width(), memory.height())
                                            : PixelView::Of(got);
      GdipDrawParams p;
      // The rectangle counts rows in the picture as it looks after the flip: {3, 4, 1, 1} means
      // upright row 4, which is row 6 - 1 - 4 = 1 in src's memory.
      p.sourceRect = c.from;
      p.destRect = QRect(c.at, c.from.size());
      p.flipY = true;
      p.opacity = percent / 100.0;
      ASSERT_TRUE(GdipDrawImage(dest, src, p));
      if (c.bottomUpDest) got = memory.mirrored(false, true);
      for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
          ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << c.at.x() << " " << percent << "%: " << x << "," << y;
    }
}

// Both ways of the row blend give QPainter's bytes: every alpha, constant alphas across the
// range, rows of every length up to 40 starting at every alignment (prologue, body, tail).
TEST(SourceOverRow, BothWaysAreQPaintersBlend) {
  std::uint32_t seed = 11;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  auto premultiplied = [&](int a) { return qPremultiply(qRgba(next() % 256, next() % 256, next() % 256, a)); };
  // The eight extra words hold the largest start and the word after the row: 7 + 300 = 307 is the
  // last index of 308.
  constexpr int kLength = 300;
  std::vector<std::uint32_t> src(kLength + 8), back(kLength + 8);
  for (int i = 0; i < kLength + 8; ++i) {
    // Neighbours differ on purpose: indexes 3, 4 and 5 get alpha 255, 28 and 0. Long uniform runs
    // are left to the next test.
    src[i] = premultiplied(i % 3 == 0 ? 255 : (i % 5 == 0 ? 0 : i * 7 % 256));
    back[i] = premultiplied(i % 4 == 0 ? 255 : next() % 256);
  }
  using Row = void (*)(std::uint32_t*, const std::uint32_t*, int, int);
  // The lambdas fit the many-row functions to the single-row signature. With one row there is no
  // step to a following one, so the strides are 0.
  const struct {
    const char* name;
    Row row;
  } ways[] = {{"best", [](std::uint32_t* d, const std::uint32_t* s, int n, int k) { SourceOverRows(d, 0, s, 0, n, 1, k); }},
              {"portable",
               [](std::uint32_t* d, const std::uint32_t* s, int n, int k) { SourceOverRowsPortable(d, 0, s, 0, n, 1, k); }},
              {"portable row", SourceOverRowPortable}};
  // Constant alpha runs from 0 to 256, where 256 is full opacity. Dividing by 256.0 is exact in a
  // double, so QPainter gets the same fraction.
  for (int constAlpha : {0, 1, 2, 64, 127, 128, 200, 255, 256})
    for (int start = 0; start < 8; ++start)
      for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 40, kLength}) {
        QImage want(n, 1, QImage::Format_ARGB32_Premultiplied);
        // A QImage of width 0 is null and cannot be painted on. The blends still run for n = 0,
        // and the check after the row shows they wrote nothing there.
        if (n > 0) {
          std::memcpy(want.bits(), back.data() + start, std::size_t(n) * 4);
          QPainter g(&want);
          g.setOpacity(constAlpha / 256.0);
          g.drawImage(0, 0, QImage(reinterpret_cast<const uchar*>(src.data() + start), n, 1, n * 4,
                                   QImage::Format_ARGB32_Premultiplied));
        }
        for (const auto& way : ways) {
          std::vector<std::uint32_t> got = back;
          way.row(got.data() + start, src.data() + start, n, constAlpha);
          for (int x = 0; x < n; ++x)
            ASSERT_EQ(got[start + x], want.pixel(x, 0)) << way.name << " " << constAlpha << " " << start << "+" << n
                                                        << ": " << x;
          EXPECT_EQ(got[start + n], back[start + n]) << "nothing past the row";
        }
      }
}

// Whole pictures through both ways, against QPainter: rows of every kind a skin has (opaque,
// transparent, mixed alphas, opaque but for one translucent pixel, transparent but for one faint
// one) side by side in blocks, widths across the 8-pixel groups and the 64-pixel stretches, row
// counts across the blocks, starts at several alignments, the destination either way up, and
// opacities of none, a little, half, nearly all and all.
TEST(SourceOverRows, EveryBlockStretchAndEdgeIsQPaintersBlend) {
  std::uint32_t seed = 5;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  auto premultiplied = [&](int a) { return qPremultiply(qRgba(next() % 256, next() % 256, next() % 256, a)); };
  // The largest start plus the largest width ends at column 207 of 216, which leaves pixels to
  // check beyond the right edge.
  constexpr int kMaxWidth = 200, kMaxRows = 17, kPitch = kMaxWidth + 16;
  std::vector<std::uint32_t> src(kPitch * kMaxRows), back(kPitch * kMaxRows);
  for (int r = 0; r < kMaxRows; ++r)
    for (int x = 0; x < kPitch; ++x) {
      // Places of the lone differing pixel, which shift with the row. Row 3 has them at 24, at 88
      // in the next stretch of 64, and at 212; row 13 has its last at 202, near the end of the
      // widest draws.
      const bool odd = x == (r * 7 + 3) % 40 || x == (r * 7 + 3) % 40 + 64 || x == kPitch - 1 - r;
      int a = 0;
      switch (r % 5) {
        case 0: a = 255; break;                   // opaque
        case 1: a = 0; break;                     // transparent
        case 2: a = int(next() % 3) * 127; break;  // 0, 127 or 254
        case 3: a = odd ? 254 : 255; break;       // opaque, one pixel not quite
        case 4: a = odd ? 1 : 0; break;           // transparent, one pixel barely not
      }
      src[r * kPitch + x] = a ? premultiplied(a) : 0;
      back[r * kPitch + x] = premultiplied(x % 3 ? 255 : int(next() % 256));
    }
  using Rows = void (*)(std::uint32_t*, std::ptrdiff_t, const std::uint32_t*, std::ptrdiff_t, int, int, int);
  const struct {
    const char* name;
    Rows rows;
  } ways[] = {{"best", SourceOverRows}, {"portable", SourceOverRowsPortable}};
  for (int constAlpha : {0, 3, 128, 255, 256})
    for (int n : {1, 3, 7, 8, 9, 15, 16, 17, 33, 64, 65, 100, 129, kMaxWidth})
      for (int rows : {1, 3, 4, 5, 8, 9, 13, kMaxRows})
        for (int start : {0, 1, 3, 4, 7})
          for (bool bottomUp : {false, true}) {
            const int from = (start * 3) % 8;  // the source's start, at another alignment
            QImage want(n, rows, QImage::Format_ARGB32_Premultiplied), picture(n, rows, want.format());
            for (int y = 0; y < rows; ++y) {
              std::memcpy(want.scanLine(y), &back[y * kPitch + start], std::size_t(n) * 4);
              std::memcpy(picture.scanLine(y), &src[y * kPitch + from], std::size_t(n) * 4);
            }
            {
              QPainter g(&want);
              g.setOpacity(constAlpha / 256.0);
              g.drawImage(0, 0, picture);
            }
            for (const auto& way : ways) {
              // Picture row y of the destination at memory row y, or rows - 1 - y when bottom-up.
              std::vector<std::uint32_t> memory(back.size());
              for (int y = 0; y < rows; ++y)
                std::memcpy(&memory[(bottomUp ? rows - 1 - y : y) * kPitch], &back[y * kPitch], kPitch * 4);
              // Points at the first pixel of the picture's top row. Bottom-up with 5 rows that is
              // memory row 4, and the negative stride walks back to row 0. Strides count 32-bit
              // words, not bytes.
              std::uint32_t* top = &memory[(bottomUp ? rows - 1 : 0) * kPitch + start];
              way.rows(top, bottomUp ? -kPitch : kPitch, &src[from], kPitch, n, rows, constAlpha);
              for (int y = 0; y < rows; ++y) {
                const std::uint32_t* row = &memory[(bottomUp ? rows - 1 - y : y) * kPitch];
                for (int x = 0; x < kPitch; ++x) {
                  const bool inside = x >= start && x < start + n;
                  // Outside the width the old background must stand, which catches writes before
                  // the start or past the end.
                  ASSERT_EQ(row[x], inside ? want.pixel(x - start, y) : back[y * kPitch + x])
                      << way.name << " alpha " << constAlpha << ", " << n << " x " << rows << " from " << start
                      << (bottomUp ? " bottom-up" : "") << ": " << x << "," << y;
                }
              }
            }
          }
}

TEST(GdipDrawImage, FlipsOpacityAndRefusals) {
  QImage src(2, 1, QImage::Format_ARGB32_Premultiplied);
  src.setPixel(0, 0, qRgb(255, 0, 0));
  src.setPixel(1, 0, qRgb(0, 0, 255));
  QImage dst = Grey(2, 1);
  GdipDrawParams p;
  p.sourceRect = QRect(0, 0, 2, 1);
  p.destRect = QRect(0, 0, 2, 1);
  p.flipX = true;
  ASSERT_TRUE(GdipDrawImage(PixelView::Of(dst), src, p));
  EXPECT_EQ(dst.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(dst.pixel(1, 0), qRgb(255, 0, 0));
  p.flipX = false;
  // Half red over the blue left by the mirrored draw gives about 128 of both, so the order of
  // these draws matters.
  p.opacity = 0.5;
  ASSERT_TRUE(GdipDrawImage(PixelView::Of(dst), src, p));
  EXPECT_NEAR(qRed(dst.pixel(0, 0)), 128, 2);
  EXPECT_NEAR(qBlue(dst.pixel(0, 0)), 128, 2);
  // Columns 1 and 2 are asked of a source two wide. The rectangle is put back afterwards, so each
  // refusal has a single cause.
  p.sourceRect = QRect(1, 0, 2, 1);  // past the source
  EXPECT_FALSE(GdipDrawImage(PixelView::Of(dst), src, p));
  p.sourceRect = QRect(0, 0, 2, 1);
  EXPECT_FALSE(GdipDrawImage(PixelView{}, src, p));
  p.destRect = QRect(0, 0, 0, 1);
  EXPECT_FALSE(GdipDrawImage(PixelView::Of(dst), src, p));
}

}  // namespace
}  // namespace melodeck
