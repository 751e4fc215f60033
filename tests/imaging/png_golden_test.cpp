// Every colour type, bit depth, filter and interlace against pixels computed from the samples.
#include <gtest/gtest.h>

#include <QImage>

#include <random>
#include <string>

#include "png_load.h"

namespace melodeck {
namespace {

using test::LoadPng;
using test::PngPicture;

// A picture with samples over the whole range of the depth: alpha 0, 255 and values between,
// a colour key that several pixels match, and for 16 bits pixels that share only the key's
// high bytes.
PngPicture Picture(int type, int depth, int w, int h, bool withTrns, unsigned seed) {
  std::mt19937 rng(seed);
  PngPicture p;
  p.width = w;
  p.height = h;
  p.type = type;
  p.depth = depth;
  const unsigned top = (1u << depth) - 1;
  const int channels = test::Channels(type);
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < channels; ++c) {
      const bool alphaChannel = (type == 4 && c == 1) || (type == 6 && c == 3);
      unsigned v = rng() & top;
      if (alphaChannel && rng() % 4 == 0) v = rng() % 2 ? 0 : top;
      p.samples.push_back(std::uint16_t(v));
    }
  if (type == 3) {
    for (unsigned i = 0; i <= top; ++i)
      for (int c = 0; c < 3; ++c) p.palette.push_back(std::uint8_t(rng()));
    if (withTrns) {
      // Entries for the lower half of the indices only: the others stay opaque.
      for (unsigned i = 0; i < (top + 1) / 2; ++i) p.trns.push_back(std::uint8_t(i % 3 == 0 ? 0 : i % 3 == 1 ? rng() : 255));
    }
  }
  if (withTrns && (type == 0 || type == 2)) {
    // The key is the colour of pixel 1; pixels 3 and 5 take it too, pixel 4 only its high bytes.
    const auto at = [&](int pixel, int c) -> std::uint16_t& { return p.samples[std::size_t(pixel) * channels + c]; };
    for (int c = 0; c < channels; ++c) {
      at(3, c) = at(5, c) = at(1, c);
      if (depth == 16) at(4, c) = std::uint16_t((at(1, c) & 0xFF00) | ((at(1, c) + 1) & 0xFF));
      p.trns.push_back(std::uint8_t(at(1, c) >> 8));
      p.trns.push_back(std::uint8_t(at(1, c)));
    }
  }
  return p;
}

struct Pair {
  int type, depth;
};
const Pair kPairs[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                       {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

void RunGoldenTable(bool zlibUncompress) {
  const ScopedImagingCaps caps(test::CapsWith(&ImagingCaps::zlibUncompress, zlibUncompress));
  unsigned seed = 1;
  for (const Pair& pair : kPairs)
    for (bool withTrns : {false, true}) {
      if (withTrns && (pair.type == 4 || pair.type == 6)) continue;
      for (bool interlaced : {false, true})
        for (int filter = 0; filter <= 5; ++filter)
          for (auto [w, h] : {std::pair{7, 5}, std::pair{13, 11}}) {
            PngPicture p = Picture(pair.type, pair.depth, w, h, withTrns, ++seed);
            p.interlaced = interlaced;
            p.filter = filter;
            SCOPED_TRACE("type " + std::to_string(pair.type) + " depth " + std::to_string(pair.depth) +
                         (withTrns ? " tRNS" : "") + (interlaced ? " Adam7" : "") + " filter " +
                         std::to_string(filter) + " " + std::to_string(w) + "x" + std::to_string(h));
            const auto r = LoadPng(test::WritePng(p));
            ASSERT_TRUE(r.answer);
            ASSERT_TRUE(r.image);
            EXPECT_EQ(r.width, w);
            EXPECT_EQ(r.height, h);
            EXPECT_EQ(r.imageType, 10);
            EXPECT_EQ(r.alpha, pair.type == 2 || pair.type == 4 || pair.type == 6 || withTrns);
            ASSERT_EQ(r.pixels, test::ExpectedPixels(p));
          }
    }
}

TEST(PngGolden, EveryTypeDepthFilterAndInterlaceWithZlib) { RunGoldenTable(true); }

TEST(PngGolden, EveryTypeDepthFilterAndInterlaceWithTheOwnInflater) { RunGoldenTable(false); }

// Adam7 with every small size (empty passes, passes with rows but no columns) gives the same
// pixels as the plain image.
TEST(PngGolden, InterlacedSmallSizesEqualPlain) {
  for (int w = 1; w <= 9; ++w)
    for (int h = 1; h <= 9; ++h) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      PngPicture p = Picture(6, 8, w, h, false, unsigned(w * 16 + h));
      p.filter = 5;
      const auto plain = LoadPng(test::WritePng(p));
      p.interlaced = true;
      const auto adam7 = LoadPng(test::WritePng(p));
      ASSERT_TRUE(plain.image);
      ASSERT_TRUE(adam7.image);
      EXPECT_EQ(plain.pixels, adam7.pixels);
    }
}

// The test's own writer and expectations agree with libpng (through Qt) wherever libpng's
// 8-bit output is exact: depths up to 8.
TEST(PngGolden, WriterAgreesWithLibpng) {
  unsigned seed = 500;
  for (const Pair& pair : kPairs) {
    if (pair.depth == 16) continue;
    for (bool withTrns : {false, true})
      for (bool interlaced : {false, true}) {
        PngPicture p = Picture(pair.type, pair.depth, 13, 11, withTrns && pair.type != 4 && pair.type != 6, ++seed);
        p.interlaced = interlaced;
        p.filter = 5;
        SCOPED_TRACE("type " + std::to_string(pair.type) + " depth " + std::to_string(pair.depth));
        const test::PngBytes file = test::WritePng(p);
        const QImage q = QImage::fromData(file.data(), int(file.size()), "PNG").convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(q.width(), p.width);
        const auto expected = test::ExpectedPixels(p, false);
        for (int y = 0; y < p.height; ++y)
          for (int x = 0; x < p.width; ++x) {
            const std::uint32_t want = expected[std::size_t(y) * p.width + x], got = q.pixel(x, y);
            ASSERT_EQ(got >> 24, want >> 24) << x << "," << y;
            if (want >> 24) {
              ASSERT_EQ(got & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
            }
          }
      }
  }
}

}  // namespace
}  // namespace melodeck
