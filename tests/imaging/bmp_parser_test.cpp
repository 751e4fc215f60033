/*
 * Feeds cBMPparser byte arrays built in memory and checks the picture it leaves in a cAlphaImage.
 * Well-formed 32-bit files are compared pixel by pixel, while 24-bit and JPEG data are followed
 * through the system loader. Damaged headers and random changes may be refused or decoded, but a
 * picture that does result must hold valid premultiplied pixels. The tests share Decode, which
 * uses a new parser and a default request for each call.
 */
#include "imaging/bmp_parser.h"

#include "imaging/alpha_image.h"
#include "imaging/test_pictures.h"

#include <gtest/gtest.h>

#include <random>

namespace melodeck {
namespace {

using test::PixelAt;

bool Decode(const QByteArray& bytes, cAlphaImage& host) {
  cBMPparser parser;
  DecodeRequest request;
  return parser.LoadStream(ByteView::Of(bytes), host, request);
}

// 2 x 2 32-bit files: how the fourth byte is judged.
TEST(BmpParser, AlphaJudgement) {
  // An alpha of 0 in all four pixels means the byte is unused, so the picture becomes opaque, type
  // 1. Otherwise one colour above its own alpha marks the file as straight, type 6, and colours
  // are multiplied: 200 * 128 / 255 = 100.4, cut to 100 (0x64). If no colour exceeds its alpha,
  // the bytes count as premultiplied, type 7, and are kept.
  struct Case {
    const char* name;
    std::vector<std::uint32_t> in;  // top-down 0xAARRGGBB as stored
    bool alpha;
    int kind;
    std::vector<std::uint32_t> out;
  } cases[] = {
      {"all alpha 0: opaque", {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0}, false, 1,
       {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}},
      {"all alpha 255", {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}, true, 7,
       {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}},
      {"straight: red 200 at 128 truncates to 100", {0x80C80000, 0xFF000000, 0xFF000000, 0xFF000000}, true, 6,
       {0x80640000, 0xFF000000, 0xFF000000, 0xFF000000}},
      {"coloured transparent pixel then opaque", {0x0000000A, 0xFF112233, 0xFF112233, 0xFF112233}, true, 6,
       {0x00000000, 0xFF112233, 0xFF112233, 0xFF112233}},
      {"valid premultiplied", {0x80404040, 0x00000000, 0xFF112233, 0x40102030}, true, 7,
       {0x80404040, 0x00000000, 0xFF112233, 0x40102030}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cAlphaImage img;
    ASSERT_TRUE(Decode(test::Bmp32(2, 2, c.in), img));
    EXPECT_EQ(img.alpha(), c.alpha);
    EXPECT_EQ(img.ImageType(), c.kind);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(img, i % 2, i / 2), c.out[i]) << i;
  }
}

TEST(BmpParser, TopDownFileShowsUpright) {
  const std::vector<std::uint32_t> px = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
  // Both row orders must decode to the same picture, so px[4] is expected at (1, 1) either way.
  for (bool topDown : {false, true}) {
    cAlphaImage img;
    ASSERT_TRUE(Decode(test::Bmp32(3, 2, px, topDown), img));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelAt(img, i % 3, i / 3), px[i]) << topDown << " " << i;
  }
}

TEST(BmpParser, OtherDepthsGoToTheSystemLoader) {
  const QImage picture = test::QuadrantPicture();
  cAlphaImage img;
  ASSERT_TRUE(Decode(test::Bmp24(picture), img));
  EXPECT_EQ(img.ImageType(), 1);
  EXPECT_FALSE(img.alpha());
  EXPECT_EQ(PixelAt(img, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(img, 15, 15), 0xFFFFFFFFu);
  // A JPEG: opaque, the JPEG's size, no EXIF turning.
  cAlphaImage jpeg;
  const QImage wide = QImage(24, 8, QImage::Format_RGB32);
  ASSERT_TRUE(Decode(test::EncodeWithQt(wide, "jpeg"), jpeg));
  EXPECT_EQ(jpeg.Width(), 24);
  EXPECT_EQ(jpeg.Height(), 8);
  EXPECT_EQ(jpeg.ImageType(), 1);
  EXPECT_FALSE(jpeg.alpha());
  EXPECT_EQ(PixelAt(jpeg, 5, 5) >> 24, 0xFFu);
}

TEST(BmpParser, ZeroWidthOrHeightFailsWithoutTheFallback) {
  for (auto [w, h] : {std::pair{0, 2}, std::pair{-3, 2}, std::pair{2, 0}}) {
    QByteArray b = test::Bmp32(2, 2, {0, 0, 0, 0});
    // Offsets 18 and 22 hold width and height as little-endian 32-bit numbers; -3 goes in as its
    // two's complement, 0xFFFFFFFD.
    test::PutLE(b, 18, static_cast<std::uint32_t>(w), 4);
    test::PutLE(b, 22, static_cast<std::uint32_t>(h), 4);
    cAlphaImage img;
    EXPECT_FALSE(Decode(b, img)) << w << "x" << h;
    EXPECT_EQ(img.Handle(), 0u);
  }
}

// Headers that lie: the decoder never reads outside the bytes (ASan watches) and either
// refuses or leaves it to the system loader.
TEST(BmpParser, HostileHeaders) {
  const QByteArray good = test::Bmp32(test::QuadrantPicture());
  // The offsets are header fields: 10 start of pixels, 18 width, 22 height, 28 bits per pixel, 30
  // compression. A height of 0x80000000 is INT32_MIN, which cannot be negated in 32 bits, and a
  // pixel start of 55 leaves the last row one byte short.
  struct Field {
    int at, bytes;
    std::uint32_t value;
  } fields[] = {{10, 4, 0x80000000u},  {10, 4, 0xFFFFFFF0u}, {10, 4, 0x7FFFFFFFu}, {22, 4, 0x7FFFFFFFu},
                {22, 4, 0x80000000u},  {18, 4, 0x7FFFFFFFu}, {28, 2, 0xFFFFu},      {28, 2, 0},
                {30, 4, 3},            {10, 4, 55},          {18, 4, 20000},         {22, 4, 0xFFFFFFFFu}};
  for (const Field& f : fields) {
    QByteArray b = good;
    test::PutLE(b, f.at, f.value, f.bytes);
    cAlphaImage img;
    Decode(b, img);
    if (img.Handle()) {
      EXPECT_TRUE(test::Premultiplied(img));
    }
  }
  // A 32-bit file one byte short is no longer decoded here.
  cAlphaImage shortImg;
  Decode(good.left(good.size() - 1), shortImg);
  EXPECT_NE(shortImg.ImageType(), 6);
}

TEST(BmpParser, TruncationAndMutationSweeps) {
  const QByteArray files[] = {test::Bmp32(test::QuadrantPicture(4)), test::Bmp24(test::QuadrantPicture(4)),
                              test::EncodeWithQt(test::QuadrantPicture(8).convertToFormat(QImage::Format_RGB32), "jpeg")};
  for (const QByteArray& file : files) {
    // Tries each shorter length, 0 included; the results are ignored because surviving the call is
    // the test.
    for (qsizetype n = 0; n < file.size(); ++n) {
      cAlphaImage img;
      Decode(file.left(n), img);
    }
    // The fixed seed makes a failing round repeatable. Each round changes up to four bytes of a
    // fresh copy, so damage does not build up.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
      QByteArray b = file;
      for (int k = 0; k < 4; ++k) b[rng() % b.size()] = static_cast<char>(rng());
      cAlphaImage img;
      if (Decode(b, img) && img.Handle()) {
        EXPECT_TRUE(test::Premultiplied(img));
      }
    }
  }
}

}  // namespace
}  // namespace melodeck
