// The icon and cursor decoder inside cAlphaImage's load chain.
#include "imaging/alpha_image.h"
#include "imaging/ico/ico_parser.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "image_fixtures.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::Bytes;

QByteArray Raw(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

// Palette index 0 is red and index 1 green (B, G, R order), so the depths up to 8 draw alternating
// columns. At 32 bits each pixel is 0x800000FF, blue with alpha 128. With anyMask just one mask
// bit is set, at the left end of the bottom row.
test::IcoEntryFixture Entry(int size, int bpp, bool anyMask) {
  test::IcoEntryFixture e;
  e.width = std::uint8_t(size);
  e.height = std::uint8_t(size);
  e.data = test::BitmapEntry(size, size, bpp, {{0, 0, 255, 0}, {0, 255, 0, 0}},
                             [bpp](int x, int) { return bpp == 32 ? 0x800000FFu : std::uint32_t(x & 1); },
                             [anyMask](int x, int y) { return anyMask && x == 0 && y == 0; });
  return e;
}

// The one transparent pixel sits at the top left, so a test can tell the top row from the bottom
// one and see that alpha survives.
Bytes PngBytes(int w, int h) {
  QImage picture(w, h, QImage::Format_ARGB32);
  picture.fill(qRgba(255, 0, 0, 255));
  picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "png");
  return Bytes(out.begin(), out.end());
}

// The file is named without an extension, so its name says nothing about the format. Below 32 bits
// alpha is expected just when a mask bit is set; at 32 bits the pixels' own alpha of 128 decides,
// with no mask bit needed.
TEST(IcoLoad, ImageTypesOfIconsAndCursors) {
  test::TempFolder dir;
  struct Case {
    std::uint16_t type;
    int bpp;
    bool mask;
    int imageType;
    bool alpha;
  } cases[] = {{1, 4, true, 3, true}, {1, 8, false, 3, false}, {2, 24, true, 5, true},
               {1, 32, false, 8, true}, {2, 32, false, 12, true}};
  for (const auto& c : cases) {
    cAlphaImage image;
    const QString path = dir.write("icon", Raw(test::BuildIco({Entry(16, c.bpp, c.mask)}, c.type)));
    ASSERT_TRUE(image.LoadPicture_File(path)) << c.bpp;
    EXPECT_EQ(image.ImageType(), c.imageType) << c.bpp;
    EXPECT_EQ(image.alpha(), c.alpha) << c.bpp;
    EXPECT_EQ(image.Width(), 16);
  }
}

TEST(IcoLoad, RequestedSizeChoosesTheEntry) {
  test::TempFolder dir;
  // The entries share one depth, so size alone decides the choice.
  const QString path = dir.write("three.ico", Raw(test::BuildIco({Entry(16, 32, false), Entry(32, 32, false), Entry(48, 32, false)})));
  cAlphaImage image;
  ASSERT_TRUE(image.LoadPicture_File(path));
  EXPECT_EQ(image.Width(), 32);  // no size asked: 32 x 32
  ASSERT_TRUE(image.LoadPicture_File(path, 48, 48));
  EXPECT_EQ(image.Width(), 48);
  ASSERT_TRUE(image.LoadPicture_File(path, 16, 16));
  EXPECT_EQ(image.Width(), 16);
}

TEST(IcoLoad, PngEntryGoesToThePngDecoder) {
  test::TempFolder dir;
  test::IcoEntryFixture png;
  png.width = 5;
  png.height = 3;
  png.data = PngBytes(5, 3);
  const QString path = dir.write("png.ico", Raw(test::BuildIco({Entry(16, 8, false), png}, 1)));
  cAlphaImage image;
  ASSERT_TRUE(image.LoadPicture_File(path, 5, 3));
  EXPECT_EQ(image.ImageType(), 11);
  EXPECT_EQ(image.Width(), 5);
  EXPECT_EQ(image.Height(), 3);
  // Rows are stored bottom first with 4 bytes a pixel, so the top row of three starts at 2 * 5 * 4
  // = 40. Byte 3 of a pixel is alpha and byte 2 is red.
  const std::uint8_t* topLeft = image.BitsPointer() + std::size_t(2) * 5 * 4;
  EXPECT_EQ(topLeft[3], 0);
  EXPECT_EQ(image.BitsPointer()[2], 255);  // bottom-left red
}

TEST(IcoLoad, NotAnIconLeavesTheChainItsTurn) {
  cICOparser ico;
  cAlphaImage image;
  DecodeRequest request;
  // Type 3 is neither icon (1) nor cursor (2). The refusal must also leave the image without a
  // handle, so that another decoder starts from an empty one.
  Bytes b = test::BuildIco({Entry(16, 8, false)}, 3);
  EXPECT_FALSE(ico.LoadStream(ByteView(b.data(), std::int64_t(b.size())), image, request));
  EXPECT_EQ(image.Handle(), 0u);
}

}  // namespace
}  // namespace melodeck
