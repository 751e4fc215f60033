// Truncated and damaged files, run under the sanitizers: every one ends, reads nothing
// outside the bytes, and still answers as a PNG.
#include <gtest/gtest.h>

#include <random>

#include "png_load.h"

namespace melodeck {
namespace {

using test::LoadPng;
using test::PngBytes;
using test::PngPicture;

std::vector<PngPicture> Pictures() {
  std::vector<PngPicture> out;
  std::mt19937 rng(11);
  for (auto [type, depth, interlaced] : {std::tuple{6, 8, true}, std::tuple{3, 4, false}, std::tuple{0, 16, true},
                                         std::tuple{2, 8, false}}) {
    PngPicture p;
    p.width = 9;
    p.height = 7;
    p.type = type;
    p.depth = depth;
    p.interlaced = interlaced;
    p.filter = 5;
    for (int i = 0; i < p.width * p.height * test::Channels(type); ++i)
      p.samples.push_back(std::uint16_t(rng() & ((1u << depth) - 1)));
    if (type == 3) {
      p.palette.assign(16 * 3, 0);
      for (auto& b : p.palette) b = std::uint8_t(rng());
      p.trns = {0, 100, 200};
    }
    out.push_back(p);
  }
  return out;
}


TEST(PngSweep, EveryPrefixOfTheFileAndOfItsImageData) {
  for (const PngPicture& p : Pictures()) {
    const PngBytes file = test::WritePng(p);
    for (std::size_t n = 0; n < file.size(); ++n) {
      const auto r = LoadPng(PngBytes(file.begin(), file.begin() + std::ptrdiff_t(n)));
      ASSERT_EQ(r.answer, n >= 8);
      ASSERT_FALSE(r.image) << n;  // no IEND
    }
    // Well-formed chunks around image data cut short, through both inflaters.
    auto chunks = test::ChunksOf(p);
    const PngBytes z = chunks[chunks.size() - 2].data;
    for (bool zlib : {true, false}) {
      const ScopedImagingCaps caps(test::CapsWith(&ImagingCaps::zlibUncompress, zlib));
      for (std::size_t n = 1; n < z.size(); ++n) {
        chunks[chunks.size() - 2].data.assign(z.begin(), z.begin() + std::ptrdiff_t(n));
        const auto r = LoadPng(test::FileOf(chunks));
        ASSERT_TRUE(r.answer);
        // Only a cut in the Adler-32 trailer leaves all the data, which the own inflater
        // (after uncompress refused it) then decodes.
        if (r.image) {
          ASSERT_GE(n, z.size() - 4);
          ASSERT_EQ(r.pixels, test::ExpectedPixels(p));
        }
      }
    }
  }
}

TEST(PngSweep, MutatedBytesWithAndWithoutCrcTests) {
  std::mt19937 rng(5);
  for (const PngPicture& p : Pictures()) {
    const PngBytes file = test::WritePng(p);
    for (bool crc : {true, false}) {
      const ScopedImagingCaps caps(test::CapsWith(&ImagingCaps::zlibCrc32, crc));
      for (std::size_t i = 8; i < file.size(); ++i)
        for (std::uint8_t x : {0x01, 0x80, 0xFF}) {
          PngBytes m = file;
          m[i] ^= x;
          ASSERT_TRUE(LoadPng(m).answer);
        }
    }
    const ScopedImagingCaps noCrc(test::CapsWith(&ImagingCaps::zlibCrc32, false));
    for (int k = 0; k < 300; ++k) {
      PngBytes m = file;
      for (int j = 0; j < 4; ++j) m[8 + rng() % (m.size() - 8)] = std::uint8_t(rng());
      ASSERT_TRUE(LoadPng(m).answer);
    }
  }
}

}  // namespace
}  // namespace melodeck
