/*
 * Drives the cGDIPlus bridge through loading, PNG saving, drawing and grey conversion, with
 * cAlphaImage as the picture that goes in or comes out. Small pictures with known pixels pass
 * through a bridge call and are then compared with hand-worked values or with what QPainter draws.
 * Host rows lie bottom-up in memory while a QImage is read from the top, so tests that touch raw
 * rows must allow for the flip.
 */
#include "imaging/gdiplus_bridge.h"

#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "imaging/test_pictures.h"
#include "platform/surface/picture_box.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QImageReader>

namespace melodeck {
namespace {

using test::PixelAt;

// One host is loaded three times in a row, so each success must replace what the load before left,
// the alpha flag included. The picture comes either as bytes with an empty path or as a path with
// an empty view.
TEST(LoadImageGDIplus, DecodesIntoTheHostBottomUp) {
  const QImage quad = test::QuadrantPicture();
  const QByteArray rgba = test::EncodeWithQt(quad, "png");
  const QByteArray rgb = test::EncodeWithQt(quad.convertToFormat(QImage::Format_RGB32), "png");
  cAlphaImage host;
  ASSERT_TRUE(cGDIPlus().LoadImageGDIplus(QString(), ByteView::Of(rgba), host));
  EXPECT_TRUE(host.alpha());
  EXPECT_EQ(host.ImageType(), 10);
  EXPECT_EQ(PixelAt(host, 0, 0), 0xFFFF0000u);
  // White at alpha 128 reads as 80808080 because the host holds premultiplied colour: 255 * 128 /
  // 255 = 128 in each channel.
  EXPECT_EQ(PixelAt(host, 15, 15), 0x80808080u);
  EXPECT_EQ(PixelAt(host, 15, 0), 0xFF00FF00u);
  ASSERT_TRUE(cGDIPlus().LoadImageGDIplus(QString(), ByteView::Of(rgb), host));
  EXPECT_FALSE(host.alpha());
  EXPECT_EQ(PixelAt(host, 15, 15), 0xFFFFFFFFu);
  test::TempFolder dir;
  ASSERT_TRUE(cGDIPlus().LoadImageGDIplus(dir.write("a.png", rgba), ByteView(), host));
  EXPECT_EQ(host.Width(), 16);
  // Refused bytes and a bridge turned off leave the host as it was.
  const std::uintptr_t handle = host.Handle();
  EXPECT_FALSE(cGDIPlus().LoadImageGDIplus(QString(), ByteView::Of(QByteArray(100, 'q')), host));
  EXPECT_FALSE(cGDIPlus().LoadImageGDIplus(dir.file("missing.png"), ByteView(), host));
  ImagingCaps off;
  off.gdiplus = false;
  ScopedImagingCaps scoped(off);
  EXPECT_FALSE(cGDIPlus().LoadImageGDIplus(QString(), ByteView::Of(rgba), host));
  EXPECT_EQ(host.Handle(), handle);
}

TEST(SaveToPNG, RoundTripsThroughFileAndBytes) {
  test::TempFolder dir;
  cAlphaImage img;
  ASSERT_TRUE(img.LoadPicture_File(dir.write("q.png", test::EncodeWithQt(test::QuadrantPicture(), "png"))));
  QByteArray bytes;
  ASSERT_TRUE(cGDIPlus().SaveToPNG(QString(), &bytes, img));
  EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("0000000049454e44ae426082")));
  // The target already exists, so saving has to replace it and leave nothing of the old text
  // behind.
  const QString file = dir.write("out.png", "an older file");
  ASSERT_TRUE(cGDIPlus().SaveToPNG(file, nullptr, img));
  EXPECT_EQ(dir.read("out.png"), bytes);
  cAlphaImage back;
  ASSERT_TRUE(back.LoadPicture_File(file));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(PixelAt(back, x, y), PixelAt(img, x, y)) << x << "," << y;
  // Without alpha the fourth bytes are not saved.
  cAlphaImage opaque;
  ASSERT_TRUE(opaque.InitializeDIB(2, 2));
  // The first byte in memory belongs to the bottom row, so the decoded picture shows it at (0, 1).
  // Were the fourth byte saved as alpha, this pixel would come out transparent.
  opaque.BitsPointer()[0] = 200;  // blue 200 with a fourth byte of 0
  ASSERT_TRUE(cGDIPlus().SaveToPNG(QString(), &bytes, opaque));
  QImage decoded = QImage::fromData(bytes);
  EXPECT_FALSE(decoded.hasAlphaChannel());
  EXPECT_EQ(decoded.pixel(0, 1), qRgb(0, 0, 200));
  cAlphaImage empty;
  EXPECT_FALSE(cGDIPlus().SaveToPNG(QString(), &bytes, empty));
}

// A 4 x 2 picture with a red left column, turned 90 degrees clockwise about its centre.
TEST(RenderGDIplus, RotatesAboutTheCentre) {
  cAlphaImage img;
  ASSERT_TRUE(img.InitializeDIB(4, 2));
  const PixelView v = img.Pixels();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) v.row32(y)[x] = x == 0 ? 0xFFFF0000u : 0xFF0000FFu;
  PictureBox box(20, 20);
  box.SetBackColor(QColor(0, 0, 0));
  box.Cls();
  ASSERT_TRUE(cGDIPlus().RenderGDIplus(img, box.hDC(), 90, 100, 8, 8, 4, 2, 0, 0, 4, 2, false));
  // Centre (10, 9); the turned picture covers x 9..10, y 7..10, its left column on top.
  int red = 0, blue = 0, topRed = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const QRgb c = box.image().pixel(x, y);
      if (c == 0xFFFF0000u) {
        ++red;
        if (y == 7) ++topRed;
      }
      if (c == 0xFF0000FFu) ++blue;
      // Two red and six blue pixels fill the 2 x 4 area exactly, so a blended pixel inside it
      // leaves a count short and one outside it breaks these bounds.
      if (c != 0xFF000000u) {
        EXPECT_GE(x, 9);
        EXPECT_LE(x, 10);
        EXPECT_GE(y, 7);
        EXPECT_LE(y, 10);
      }
    }
  EXPECT_EQ(red, 2);
  EXPECT_EQ(topRed, 2);
  EXPECT_EQ(blue, 6);
  // Nothing to draw still counts as success, unlike the picture without a DIB below.
  EXPECT_TRUE(cGDIPlus().RenderGDIplus(img, box.hDC(), 0, 0, 0, 0, 4, 2, 0, 0, 4, 2, false));  // opacity 0
  cAlphaImage empty;
  EXPECT_FALSE(cGDIPlus().RenderGDIplus(empty, box.hDC(), 0, 100, 0, 0, 4, 2, 0, 0, 4, 2, false));
}

// A tall 1:1 draw is shared out in bands: the bytes are QPainter's own for the upright
// picture, also when the draw is clipped at the top and bottom.
TEST(RenderGDIplus, OneToOneDrawsAreQPaintersBytes) {
  cAlphaImage img;
  ASSERT_TRUE(img.InitializeDIB(70, 700));
  const PixelView v = img.Pixels();
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 70; ++x) v.row32(y)[x] = qPremultiply(qRgba(x * 3, y % 256, (x + y) % 256, (x * 7 + y) % 256));
  // Rows in memory start at the bottom, so the vertical mirror gives QPainter the picture the
  // right way up.
  const QImage upright = MemoryImage(v).mirrored(false, true);
  // The 690 rows drawn cover -50 to 639, 0 to 689 and 100 to 789 of a box 640 high: the first is
  // cut at the top, the others at the bottom.
  for (int top : {-50, 0, 100}) {
    PictureBox box(90, 640);
    box.SetBackColor(QColor(30, 60, 90));
    box.Cls();
    // A deep copy taken before the bridge draws, so both drawings start from the same background
    // and neither touches the other's pixels.
    QImage want = box.image().copy();
    {
      QPainter p(&want);
      p.drawImage(QPoint(10, top), upright, QRect(0, 5, 70, 690));
    }
    ASSERT_TRUE(cGDIPlus().RenderGDIplus(img, box.hDC(), 0, 100, 10, top, 70, 690, 0, 5, 70, 690, true));
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 90; ++x) ASSERT_EQ(box.image().pixel(x, y), want.pixel(x, y)) << top << ": " << x << "," << y;
  }
}

// Red 200, green 100 and blue 50 differ enough for the three formulas to give 124, 117 and 118, so
// a swapped formula number shows.
TEST(GrayScaleGDIplus, WeightsPerFormulaAlphaKept) {
  struct Case {
    int formula;
    std::uint32_t want;
  } cases[] = {{1, 0xFF7C7C7Cu}, {2, 0xFF757575u}, {3, 0xFF767676u}};
  for (const Case& c : cases) {
    // The conversion works in place, so each formula needs a fresh image.
    cAlphaImage img;
    ASSERT_TRUE(img.InitializeDIB(2, 1));
    img.Pixels().row32(0)[0] = 0xFFC86432u;  // red 200, green 100, blue 50
    img.Pixels().row32(0)[1] = 0x80804020u;  // premultiplied at alpha 128
    ASSERT_TRUE(cGDIPlus().GrayScaleGDIplus(img, c.formula));
    EXPECT_EQ(img.Pixels().row32(0)[0], c.want) << c.formula;
    const std::uint32_t half = img.Pixels().row32(0)[1];
    EXPECT_EQ(half >> 24, 0x80u);
    EXPECT_LE(half & 0xFF, 0x80u);
    EXPECT_GT(half & 0xFF, 0x30u);  // computed from the pixel, not from cleared memory
  }
}

}  // namespace
}  // namespace melodeck
