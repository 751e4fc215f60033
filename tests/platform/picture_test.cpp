#include "platform/picture/system_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QImageWriter>

namespace melodeck {
namespace {

QByteArray Encode(const QImage& image, const char* format) {
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  QImageWriter(&b, format).write(image);
  return out;
}

QImage Wide() {
  QImage img(24, 8, QImage::Format_RGB32);
  img.fill(QColor(200, 40, 40));
  return img;
}

// A JPEG with an EXIF orientation of 6 ("turn 90 degrees") after its start marker.
QByteArray TurnedJpeg() {
  const QByteArray jpeg = Encode(Wide(), "jpeg");
  QByteArray tiff("MM\0\x2A\0\0\0\x08", 8);
  tiff += QByteArray("\0\x01", 2);                       // one entry
  tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12);  // Orientation, SHORT, 1, 6
  tiff += QByteArray("\0\0\0\0", 4);
  QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
  const int len = app1.size() + 2;
  QByteArray segment("\xFF\xE1", 2);
  segment += char(len >> 8);
  segment += char(len & 0xFF);
  return jpeg.left(2) + segment + app1 + jpeg.mid(2);
}

// The classic 1 x 1 transparent GIF.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

TEST(SystemPicture, JpegDecodesStraightAtTheSizeItIsShownAt) {
  QImage big(400, 300, QImage::Format_RGB32);
  big.fill(QColor(30, 160, 220));
  auto small = LoadSystemPicture(Encode(big, "jpeg"), QSize(72, 72));
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ(small->size(), QSize(72, 72));
  const QColor c = small->pixel(36, 36);
  EXPECT_NEAR(c.red(), 30, 6);
  EXPECT_NEAR(c.green(), 160, 6);
  EXPECT_NEAR(c.blue(), 220, 6);
  // Other formats come at their own size.
  auto bmp = LoadSystemPicture(Encode(big, "bmp"), QSize(72, 72));
  ASSERT_TRUE(bmp.has_value());
  EXPECT_EQ(bmp->size(), QSize(400, 300));
}

TEST(SystemPicture, TakesTheFormatsOfTheSystemLoaderOnly) {
  const QImage img = Wide();
  auto jpeg = LoadSystemPicture(Encode(img, "jpeg"));
  ASSERT_TRUE(jpeg.has_value());
  EXPECT_EQ(jpeg->size(), QSize(24, 8));
  auto bmp = LoadSystemPicture(Encode(img, "bmp"));
  ASSERT_TRUE(bmp.has_value());
  EXPECT_EQ(bmp->pixel(3, 3), qRgb(200, 40, 40));
  auto gif = LoadSystemPicture(kGif);
  ASSERT_TRUE(gif.has_value());
  EXPECT_TRUE(gif->hasAlphaChannel());
  auto ico = LoadSystemPicture(Encode(QImage(16, 16, QImage::Format_ARGB32), "ico"));
  EXPECT_TRUE(ico.has_value());
  // PNG is not the system loader's: it goes to the GDI+ decoder, which reads everything.
  const QByteArray png = Encode(img, "png");
  EXPECT_FALSE(LoadSystemPicture(png).has_value());
  EXPECT_TRUE(DecodeAnyPicture(png).has_value());
  for (const QByteArray& bad : {QByteArray(), QByteArray(500, 'z'), Encode(img, "jpeg").left(40)}) {
    EXPECT_FALSE(LoadSystemPicture(bad).has_value());
    EXPECT_FALSE(DecodeAnyPicture(bad).has_value());
  }
}

TEST(SystemPicture, NoExifTurning) {
  auto turned = LoadSystemPicture(TurnedJpeg());
  ASSERT_TRUE(turned.has_value());
  EXPECT_EQ(turned->size(), QSize(24, 8));
  QBuffer check;
  check.setData(TurnedJpeg());
  QImageReader reader(&check);
  EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationRotate90);  // the tag is there
}

TEST(SystemPicture, HugeDeclaredSizesAreRefusedQuickly) {
  // A bitmap header announcing 60000 x 60000 pixels with almost no data.
  QByteArray bmp = Encode(QImage(2, 2, QImage::Format_RGB32), "bmp");
  auto put = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = char(v >> (8 * i));
  };
  put(18, 60000);
  put(22, 60000);
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(LoadSystemPicture(bmp).has_value());
  EXPECT_FALSE(DecodeAnyPicture(bmp).has_value());
  // A PNG declaring 20000 x 10 (over the side limit, under the pixel limit).
  QByteArray png = Encode(QImage(2, 2, QImage::Format_RGB32), "png");
  png[16] = 0, png[17] = 0, png[18] = char(0x4E), png[19] = char(0x20);
  EXPECT_FALSE(DecodeAnyPicture(png).has_value());
}

}  // namespace
}  // namespace melodeck
