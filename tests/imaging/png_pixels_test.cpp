// Pixel rules that the golden table does not single out, the failure table of the
// reconstruction, and the inflater fallback.
#include <gtest/gtest.h>

#include <string>

#include "png_load.h"

namespace melodeck {
namespace {

using test::LoadPng;
using test::PngBytes;
using test::PngChunk;
using test::PngPicture;

PngPicture OnePixel(int type, int depth, std::vector<std::uint16_t> samples) {
  PngPicture p;
  p.width = 1;
  p.height = 1;
  p.type = type;
  p.depth = depth;
  p.samples = std::move(samples);
  return p;
}

// Bytes blue, green, red, alpha of the single pixel of a 1x1 image.
std::vector<int> Bytes(const test::LoadedPng& r) {
  const std::uint32_t v = r.pixels.at(0);
  return {int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)};
}

TEST(PngPixels, PremultiplicationAndSampleRules) {
  EXPECT_EQ(Bytes(LoadPng(test::WritePng(OnePixel(6, 8, {200, 100, 50, 128})))), (std::vector{25, 50, 100, 128}));
  EXPECT_EQ(Bytes(LoadPng(test::WritePng(OnePixel(6, 8, {200, 100, 50, 0})))), (std::vector{0, 0, 0, 0}));
  EXPECT_EQ(Bytes(LoadPng(test::WritePng(OnePixel(0, 2, {2})))), (std::vector{170, 170, 170, 255}));
  // 16-bit samples: the high bytes only.
  EXPECT_EQ(Bytes(LoadPng(test::WritePng(OnePixel(2, 16, {0x12FF, 0x3400, 0x56AB})))),
            (std::vector{0x56, 0x34, 0x12, 255}));
  EXPECT_EQ(Bytes(LoadPng(test::WritePng(OnePixel(6, 16, {0xC8FF, 0x6400, 0x3280, 0x80FF})))),
            (std::vector{25, 50, 100, 128}));
}

// The 16-bit colour key compares whole samples: equal high bytes alone do not match.
TEST(PngPixels, SixteenBitColourKeyComparesWholeSamples) {
  PngPicture p = OnePixel(0, 16, {0x1234});
  p.trns = {0x12, 0x34};
  EXPECT_EQ(Bytes(LoadPng(test::WritePng(p))), (std::vector{0, 0, 0, 0}));
  p.trns = {0x12, 0x35};
  EXPECT_EQ(Bytes(LoadPng(test::WritePng(p))), (std::vector{0x12, 0x12, 0x12, 255}));
  // A key beyond the depth matches no level (the low byte alone would match level 0).
  PngPicture g = OnePixel(0, 8, {0});
  g.trns = {0x01, 0x00};
  EXPECT_EQ(Bytes(LoadPng(test::WritePng(g))), (std::vector{0, 0, 0, 255}));
}

TEST(PngPixels, PaletteWithoutPlte) {
  // Two colours: index 1 is white; at other depths every index is black.
  PngPicture p;
  p.width = 2;
  p.height = 1;
  p.type = 3;
  p.depth = 1;
  p.samples = {0, 1};
  auto r = LoadPng(test::WritePng(p));
  ASSERT_TRUE(r.image);
  EXPECT_EQ(r.pixels, (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFFFF}));
  EXPECT_FALSE(r.alpha);
  p.depth = 2;
  p.samples = {1, 3};
  r = LoadPng(test::WritePng(p));
  ASSERT_TRUE(r.image);
  EXPECT_EQ(r.pixels, (std::vector<std::uint32_t>{0xFF000000, 0xFF000000}));
}

TEST(PngPixels, ReconstructionFailures) {
  // Index 5 with a four-entry palette.
  PngPicture p;
  p.width = 3;
  p.height = 2;
  p.type = 3;
  p.depth = 8;
  p.palette.assign(12, 9);
  p.samples = {0, 1, 2, 3, 5, 0};
  EXPECT_FALSE(LoadPng(test::WritePng(p)).image);
  p.samples[4] = 3;
  EXPECT_TRUE(LoadPng(test::WritePng(p)).image);

  // Filter byte 5: a plain image converts that row as stored; an interlaced one fails.
  PngPicture q = OnePixel(6, 8, {});
  q.width = 4;
  q.height = 4;
  for (int i = 0; i < 64; ++i) q.samples.push_back(std::uint16_t(i * 3));
  q.filter = 6;
  const auto plain = LoadPng(test::WritePng(q));
  ASSERT_TRUE(plain.image);
  q.filter = 0;
  EXPECT_EQ(plain.pixels, LoadPng(test::WritePng(q)).pixels);
  q.filter = 6;
  q.interlaced = true;
  const auto adam7 = LoadPng(test::WritePng(q));
  EXPECT_TRUE(adam7.answer);
  EXPECT_FALSE(adam7.image);
}

// Image data that uncompress refuses but the own inflater reads (a wrong Adler-32), data
// that neither reads, and a stream too short for the image (the rest stays transparent).
TEST(PngPixels, InflaterFallback) {
  PngPicture p = OnePixel(6, 8, {});
  p.width = 3;
  p.height = 2;
  for (int i = 0; i < 24; ++i) p.samples.push_back(std::uint16_t(255 - i));
  auto chunks = test::ChunksOf(p);
  chunks[1].data.back() ^= 0x55;
  auto r = LoadPng(test::FileOf(chunks));
  ASSERT_TRUE(r.image);
  EXPECT_EQ(r.pixels, test::ExpectedPixels(p));

  chunks[1].data = {0x78, 0x01, 0x07};  // block type 3
  r = LoadPng(test::FileOf(chunks));
  EXPECT_TRUE(r.answer);
  EXPECT_FALSE(r.image);

  // One row only, then the stream ends: a short image is accepted.
  PngPicture row = p;
  row.height = 1;
  row.samples.resize(12);
  chunks[1].data = test::Compress(test::Scanlines(row));
  r = LoadPng(test::FileOf(chunks));
  ASSERT_TRUE(r.image);
  auto expected = test::ExpectedPixels(row);
  expected.resize(6, 0);
  EXPECT_EQ(r.pixels, expected);
}

// The inflated data may hold at most the expected size: for an interlaced 1x1 grey image
// that is its 2 bytes plus one filter byte for each of the three passes with a row but no
// column.
TEST(PngPixels, InflatedSizeLimit) {
  PngPicture p = OnePixel(0, 8, {77});
  p.interlaced = true;
  auto chunks = test::ChunksOf(p);
  for (bool zlib : {true, false}) {
    const ScopedImagingCaps caps(test::CapsWith(&ImagingCaps::zlibUncompress, zlib));
    for (auto [bytes, image] : {std::pair{2, true}, std::pair{5, true}, std::pair{6, false}}) {
      SCOPED_TRACE(std::to_string(bytes) + (zlib ? " zlib" : " own inflater"));
      test::PngBytes raw = {0, 77};
      raw.resize(std::size_t(bytes), 0);
      chunks[1].data = test::Compress(raw);
      const auto r = LoadPng(test::FileOf(chunks));
      EXPECT_EQ(r.image, image);
      if (image) {
        EXPECT_EQ(r.pixels, (std::vector<std::uint32_t>{0xFF4D4D4D}));
      }
    }
  }
}

TEST(PngPixels, AlphaFlagByColourType) {
  PngPicture grey = OnePixel(0, 8, {7});
  EXPECT_FALSE(LoadPng(test::WritePng(grey)).alpha);
  PngPicture rgb = OnePixel(2, 8, {7, 8, 9});
  EXPECT_TRUE(LoadPng(test::WritePng(rgb)).alpha);
  PngPicture pal = OnePixel(3, 8, {0});
  pal.palette = {1, 2, 3};
  EXPECT_FALSE(LoadPng(test::WritePng(pal)).alpha);
  pal.trns = {255};
  EXPECT_TRUE(LoadPng(test::WritePng(pal)).alpha);
}

}  // namespace
}  // namespace melodeck
