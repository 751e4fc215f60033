// The GIF decoder inside cAlphaImage's load chain.
#include "imaging/alpha_image.h"
#include "imaging/gif/gif_parser.h"

#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "support/temp_folder.h"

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
