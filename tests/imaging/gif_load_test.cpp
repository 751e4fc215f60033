// The GIF decoder inside cAlphaImage's load chain.
#include "imaging/alpha_image.h"
#include "imaging/gif/gif_parser.h"

#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "support/temp_folder.h"

#include <algorithm>

namespace melodeck {
namespace {

using test::Bytes;

QByteArray Raw(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

// BGRA of the picture pixel (x, y), y from the top.
std::array<std::uint8_t, 4> At(const cAlphaImage& image, int x, int y) {
  const std::uint8_t* p = image.BitsPointer() + (std::size_t(image.Height() - 1 - y) * image.Width() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

Bytes TransparentGif(int w, int h, const char* sig = "GIF89a") {
  Bytes b;
  test::GifHeader(b, w, h, {{10, 20, 30}, {200, 100, 0}}, sig);
  test::GifComment(b, "padding so that the file is longer than the chain's minimum");
  test::GifControl(b, true, 1);
  std::vector<std::uint8_t> indices(std::size_t(w) * h, 0);
  indices[0] = 1;  // top-left transparent
  test::GifImage(b, 0, 0, w, h, indices);
  test::GifTrailer(b);
  return b;
}

TEST(GifLoad, TransparentAndOpaqueThroughTheChain) {
  test::TempFolder dir;
  cAlphaImage image;
  ASSERT_TRUE(image.LoadPicture_File(dir.write("t.gif", Raw(TransparentGif(4, 3)))));
  EXPECT_EQ(image.ImageType(), 9);
  EXPECT_TRUE(image.alpha());
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Height(), 3);
  EXPECT_EQ(At(image, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(At(image, 3, 2), (std::array<std::uint8_t, 4>{30, 20, 10, 255}));

  Bytes opaque;
  test::GifHeader(opaque, 4, 3, {{10, 20, 30}, {200, 100, 0}});
  test::GifComment(opaque, "padding so that the file is longer than the chain's minimum");
  test::GifImage(opaque, 0, 0, 4, 3, std::vector<std::uint8_t>(12, 1));
  test::GifTrailer(opaque);
  ASSERT_TRUE(image.LoadPicture_File(dir.write("o.gif", Raw(opaque))));
  EXPECT_EQ(image.ImageType(), 9);
  EXPECT_FALSE(image.alpha());
  EXPECT_EQ(At(image, 1, 1), (std::array<std::uint8_t, 4>{0, 100, 200, 255}));
}

TEST(GifLoad, BrokenGifFailsWithoutOtherDecoders) {
  test::TempFolder dir;
  cAlphaImage image;
  Bytes cut = TransparentGif(8, 8);
  cut.resize(cut.size() - 3);  // inside the image data
  EXPECT_FALSE(image.LoadPicture_File(dir.write("cut.gif", Raw(cut))));
  EXPECT_EQ(image.Handle(), 0u);

  // A size beyond the picture limits is refused before anything is allocated.
  Bytes huge = TransparentGif(2, 2);
  std::size_t descriptor = 0;
  while (!(huge[descriptor] == 0x21 && huge[descriptor + 1] == 0xF9)) ++descriptor;
  descriptor += 8;  // past the graphic control extension
  ASSERT_EQ(huge[descriptor], 0x2C);
  huge[descriptor + 5] = 0xFF;
  huge[descriptor + 6] = 0xFF;  // width 65535
  cGIFparser gif;
  DecodeRequest request;
  EXPECT_TRUE(gif.LoadStream(ByteView(huge.data(), std::int64_t(huge.size())), image, request));
  EXPECT_EQ(image.Handle(), 0u);
}

// An image of one colour in the longest codes LZW has: after the clear and a literal, each
// code is the entry being made (one index longer than the last), then the longest entry
// again and again. Codes widen as the decoder widens them.
Bytes LongestStrings(int repeats, int w, int h) {
  Bytes b;
  test::GifHeader(b, w, h, {{10, 20, 30}, {200, 100, 0}});
  b.insert(b.end(), {0x2C, 0, 0, 0, 0, std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(h), std::uint8_t(h >> 8), 0});
  Bytes packed;
  std::uint32_t acc = 0;
  int count = 0, width = 3, next = 6;
  auto put = [&](int code) {
    acc |= std::uint32_t(code) << count;
    for (count += width; count >= 8; count -= 8, acc >>= 8) packed.push_back(std::uint8_t(acc));
  };
  put(4);
  put(1);
  for (; next < 4096; ++next) {
    put(next);
    if (next + 1 == (1 << width) && width < 12) ++width;
  }
  for (int i = 0; i < repeats; ++i) put(4095);
  put(5);
  if (count > 0) packed.push_back(std::uint8_t(acc));
  b.push_back(2);
  for (std::size_t at = 0; at < packed.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
    b.push_back(std::uint8_t(n));
    b.insert(b.end(), packed.begin() + long(at), packed.begin() + long(at + n));
  }
  b.push_back(0);
  test::GifTrailer(b);
  return b;
}

TEST(GifLoad, SizeBeyondWhatItsDataCanFillIsRefused) {
  // The longest strings give 1 + 2 + ... + 4091 indices, 2046 rows of 4091, and 4091 for
  // each repeat: that many pixels load, every one from the data.
  cGIFparser gif;
  cAlphaImage image;
  DecodeRequest request;
  const Bytes full = LongestStrings(10, 4091, 2056);
  ASSERT_TRUE(gif.LoadStream(ByteView(full.data(), std::int64_t(full.size())), image, request));
  ASSERT_NE(image.Handle(), 0u);
  const auto* px = reinterpret_cast<const std::uint32_t*>(image.BitsPointer());
  EXPECT_EQ(std::count(px, px + std::size_t(4091) * 2056, 0xFFC86400u), 4091 * 2056);

  // A tiny image's worth of data under a picture of 16384 x 4096, and nothing at all under a
  // 2 x 2 one: refused, the host empty.
  Bytes tiny = TransparentGif(2, 2), empty = TransparentGif(2, 2);
  std::size_t descriptor = tiny.size() - 1;
  while (tiny[descriptor] != 0x2C) --descriptor;
  tiny[descriptor + 5] = 0x00;
  tiny[descriptor + 6] = 0x40;
  tiny[descriptor + 7] = 0x00;
  tiny[descriptor + 8] = 0x10;
  empty.resize(descriptor + 11);
  empty.push_back(0);
  test::GifTrailer(empty);
  for (const Bytes* b : {&tiny, &empty}) {
    EXPECT_TRUE(gif.LoadStream(ByteView(b->data(), std::int64_t(b->size())), image, request));
    EXPECT_EQ(image.Handle(), 0u);
  }
  EXPECT_EQ(cGIFparser::MostPixels(2, 0), 0);
  EXPECT_EQ(cGIFparser::MostPixels(12, 1000), 0);
}

TEST(GifLoad, NotAGifGoesOnDownTheChain) {
  cGIFparser gif;
  cAlphaImage image;
  DecodeRequest request;
  Bytes other = TransparentGif(2, 2, "GIF88a");
  EXPECT_FALSE(gif.LoadStream(ByteView(other.data(), std::int64_t(other.size())), image, request));
  EXPECT_EQ(image.Handle(), 0u);
}

}  // namespace
}  // namespace melodeck
