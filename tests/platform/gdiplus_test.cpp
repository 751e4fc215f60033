#include "platform/gdiplus/gdiplus.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>

namespace melodeck {
namespace {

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
      EXPECT_NEAR(qRed(c), 128, 10);
      EXPECT_EQ(qRed(c), qBlue(c)) << "no red from the frame";
    }
  EXPECT_EQ(dst.pixel(0, 0), qRgb(50, 50, 50));
  EXPECT_EQ(dst.pixel(3, 3), qRgb(50, 50, 50));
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
  p.opacity = 0.5;
  ASSERT_TRUE(GdipDrawImage(PixelView::Of(dst), src, p));
  EXPECT_NEAR(qRed(dst.pixel(0, 0)), 128, 2);
  EXPECT_NEAR(qBlue(dst.pixel(0, 0)), 128, 2);
  p.sourceRect = QRect(1, 0, 2, 1);  // past the source
  EXPECT_FALSE(GdipDrawImage(PixelView::Of(dst), src, p));
  p.sourceRect = QRect(0, 0, 2, 1);
  EXPECT_FALSE(GdipDrawImage(PixelView{}, src, p));
  p.destRect = QRect(0, 0, 0, 1);
  EXPECT_FALSE(GdipDrawImage(PixelView::Of(dst), src, p));
}

}  // namespace
}  // namespace melodeck
