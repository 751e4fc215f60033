/*
 * Builds icon and cursor files in memory, runs cICOparser over them and compares the pixels, the
 * chosen entry or the refusal with values worked out by hand. Most tests go through Decode, which
 * keeps the order the parser is used in: parse the directory, select an entry, read its size, then
 * decode into a buffer of that size. Entries are numbered from 1, and 0 means that none was
 * chosen. Decoded pixels are B, G, R, A with the bottom row first, and Decoded::At turns them
 * round so that tests can count from the top. The last tests feed damaged files, where staying
 * inside the buffers matters more than the result.
 */
#include "imaging/ico/ico_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "image_fixtures.h"

namespace melodeck {
namespace {

using test::Bytes;
using Px = std::array<std::uint8_t, 4>;

ByteView View(const Bytes& b) { return ByteView(b.data(), std::int64_t(b.size())); }

// Holds how far Decode came. Members after the step that stopped keep their defaults, so a refused
// directory leaves chosen at 0 and bits empty, and At must not be called then.
struct Decoded {
  bool parsed = false;
  int chosen = 0;
  bool decoded = false;
  bool hasAlpha = false;
  int width = 0, height = 0;
  Bytes bits;
  // (x, y) with y from the top.
  Px At(int x, int y) const {
    // Row 0 from the top is the last one stored: with height 5, y = 0 reads stored row 4.
    const std::uint8_t* p = &bits[(std::size_t(height - 1 - y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// The default wish of 32 x 32 does not matter for files with one entry, since a single entry is
// taken whatever its size.
Decoded Decode(const Bytes& file, int w = 32, int h = 32) {
  Decoded d;
  cICOparser parser;
  d.parsed = parser.ParseDirectory(View(file));
  if (!d.parsed) return d;
  d.chosen = parser.SelectBestEntry(w, h);
  // A PNG entry has no bitmap rows to decode here, so the result keeps its chosen number but no
  // size or bits.
  if (d.chosen == 0 || parser.IsEntryPNG(d.chosen)) return d;
  d.width = parser.EntryWidth(d.chosen);
  d.height = parser.EntryHeight(d.chosen);
  // The fill value makes a pixel that the decoder leaves unwritten show up in the comparisons. The
  // buffer has the exact size of the picture, so a sanitizer can see a write past it.
  d.bits.assign(std::size_t(d.width) * d.height * 4, 0xCD);
  d.decoded = parser.DecodeBitmapEntry(d.chosen, d.bits.data(), &d.hasAlpha);
  return d;
}

// A 32-bit entry of a plain colour, for the selection tests.
test::IcoEntryFixture Plain(int w, int h, int bpp = 32) {
  test::IcoEntryFixture e;
  // The cast turns 256 into 0, the directory's way of writing 256; the bitmap below needs the real
  // number again.
  e.width = std::uint8_t(w);
  e.height = std::uint8_t(h);
  // A bpp of 33 stands for a depth the parser should avoid: the pixels are written with 32 bits,
  // but the header says 33. For the palette depths only the low bits of the pixel value reach the
  // row.
  e.data = test::BitmapEntry(w == 0 ? 256 : w, h == 0 ? 256 : h, bpp == 33 ? 32 : bpp, {{1, 2, 3, 0}},
                             [](int, int) { return 0xFF010203u; }, [](int, int) { return false; }, true,
                             std::uint16_t(bpp));
  return e;
}

// The scores quoted below add up the differences in width and height, double those of an entry
// that is too small, and add 32 minus the depth. For a wish of 32, size 48 gives 16 + 16 = 32,
// size 24 gives 2 * (8 + 8) = 32 and size 16 gives 2 * (16 + 16) = 64. An entry that is too small
// counts as negative in the first pass, so it wins only if no larger one is there.
TEST(IcoParser, ChoosesTheEntryThatFitsBest) {
  struct Case {
    std::vector<std::pair<int, int>> entries;  // size, bit count
    int wanted;
    int expected;
  } cases[] = {
      {{{16, 32}, {32, 32}, {48, 32}}, 32, 2},
      {{{16, 32}, {48, 32}}, 32, 2},      // 48 scores 32; 16 scores -64 and the first pass skips it
      {{{16, 32}, {24, 32}}, 32, 2},      // second pass: 32 against 64
      {{{64, 4}}, 32, 1},                 // a single entry whatever its size
      {{{32, 33}, {16, 32}}, 32, 2},      // a depth above 32 is a last resort
      {{{32, 33}, {32, 33}}, 32, 1},      // ... the fallback is the first entry
      {{{32, 8}, {32, 32}}, 32, 2},
      {{{32, 8}, {32, 24}}, 32, 2},       // 24 scores 8 against 24
      {{{0, 32}, {48, 32}}, 256, 1},      // width byte 0 is 256
      {{{16, 32}, {16, 32}}, 16, 1},      // exact on the first
  };
  for (const auto& c : cases) {
    std::vector<test::IcoEntryFixture> fixtures;
    for (auto [size, bpp] : c.entries) fixtures.push_back(Plain(size, size, bpp));
    Decoded d = Decode(test::BuildIco(fixtures), c.wanted, c.wanted);
    ASSERT_TRUE(d.parsed);
    EXPECT_EQ(d.chosen, c.expected) << "first entry " << c.entries[0].first << "@" << c.entries[0].second;
  }
}

// A 9 × 5 picture (odd width: padded rows), every row different; the mask clears one column
// and sets one pixel.
struct DepthCase {
  // Both functions take y from the bottom, as BitmapEntry does, so expected can repeat the formula
  // of pixel.
  int bpp;
  std::function<std::uint32_t(int, int)> pixel;
  std::function<Px(int, int)> expected;  // before the mask: B, G, R
};

TEST(IcoParser, EveryDepthWithItsMask) {
  std::vector<std::array<std::uint8_t, 4>> palette;
  // The three channels run differently (i, 255 - i, 3 * i modulo 256), so a swapped channel or a
  // wrong index changes the colour.
  for (int i = 0; i < 256; ++i) palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3), 0});
  // The alpha of 0 is a placeholder; the comparison loop sets it to 255 before the mask is
  // applied.
  auto pal = [&](int i) { return Px{palette[std::size_t(i)][0], palette[std::size_t(i)][1], palette[std::size_t(i)][2], 0}; };
  // Widens 5 bits to 8 by repeating the top bits at the bottom, so that 31 becomes 248 | 7 = 255
  // and 4 becomes 32 | 1 = 33. A plain shift would never reach 255.
  auto e5 = [](unsigned v) { return std::uint8_t(v << 3 | v >> 2); };
  std::vector<DepthCase> cases = {
      {1, [](int x, int y) { return std::uint32_t((x + y) & 1); }, [&](int x, int y) { return pal((x + y) & 1); }},
      {4, [](int x, int y) { return std::uint32_t((x * 3 + y) % 16); }, [&](int x, int y) { return pal((x * 3 + y) % 16); }},
      {8, [](int x, int y) { return std::uint32_t(x * 20 + y); }, [&](int x, int y) { return pal(x * 20 + y); }},
      {16, [](int x, int y) { return std::uint32_t(x | (y << 5) | ((x + y) << 10)); },
       [&](int x, int y) { return Px{e5(unsigned(x)), e5(unsigned(y)), e5(unsigned(x + y)), 0}; }},
      {24, [](int x, int y) { return std::uint32_t(x * 10 | (y * 40) << 8 | 0x77 << 16); },
       [](int x, int y) { return Px{std::uint8_t(x * 10), std::uint8_t(y * 40), 0x77, 0}; }},
  };
  for (const auto& c : cases) {
    // The run without mask bits proves that hasAlpha reports what the mask holds, not merely that
    // a mask is there.
    for (bool anySet : {true, false}) {
      test::IcoEntryFixture e;
      e.width = 9;
      e.height = 5;
      // Column 8 lies in the second byte of each mask row, so a decoder that reads one byte a row
      // fails here. The single pixel at y = 4 from the bottom shows whether the mask is turned the
      // same way as the colours.
      e.data = test::BitmapEntry(9, 5, c.bpp, palette, c.pixel,
                                 [&](int x, int y) { return anySet && (x == 8 || (x == 0 && y == 4)); });
      Decoded d = Decode(test::BuildIco({e}));
      ASSERT_TRUE(d.decoded) << c.bpp;
      EXPECT_EQ(d.hasAlpha, anySet) << c.bpp;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
          int by = 4 - y;  // rows were written bottom first
          Px want = c.expected(x, by);
          // Below 32 bits a pixel is opaque unless its mask bit is set, in which case all four
          // bytes become 0, as premultiplied alpha needs.
          want[3] = 255;
          if (anySet && (x == 8 || (x == 0 && by == 4))) want = {0, 0, 0, 0};
          EXPECT_EQ(d.At(x, y), want) << c.bpp << " bpp at " << x << "," << y;
        }
    }
  }
}

// The entry with a version-5 header (124 bytes) whose colour profile is stored after the mask.
Bytes WithV5HeaderAndProfile(const Bytes& entry, std::size_t profileBytes) {
  // The longer header starts with the same 40 bytes, so those are kept and the further 84 go
  // between them and the palette.
  Bytes b(entry.begin(), entry.begin() + 40);
  // The size field is little-endian and its other three bytes are already 0, so changing the
  // lowest one is enough.
  b[0] = 124;
  Bytes v5(124 - 40, 0);
  // The offset points just behind the mask. For a 16 x 16 entry with 8 bits the data is 40 + 1024
  // + 256 + 64 = 1384 bytes, and the 84 added make it 1468.
  const std::size_t profileAt = entry.size() + v5.size();  // from the header's start
  std::memcpy(&v5[56 - 40], "DEBM", 4);                     // embedded profile
  // The offsets 112 and 116 count from the start of the header; 40 is taken off because v5 holds
  // only what follows the first 40 bytes. Both numbers are little-endian.
  for (int k = 0; k < 4; ++k) {
    v5[112 - 40 + k] = std::uint8_t(profileAt >> (8 * k));
    v5[116 - 40 + k] = std::uint8_t(profileBytes >> (8 * k));
  }
  b.insert(b.end(), v5.begin(), v5.end());
  b.insert(b.end(), entry.begin() + 40, entry.end());
  // Bytes of 0xFF read as mask rows would clear every pixel, so taking the profile for the mask
  // cannot go unnoticed.
  b.resize(b.size() + profileBytes, 0xFF);
  return b;
}

// The mask has to be found by counting forward from the header. Counting back from the end of the
// entry would land in the profile, and a length of 3 would also break the 4-byte alignment of the
// rows.
TEST(IcoParser, MaskFollowsTheColourRowsWhateverComesAfter) {
  std::vector<std::array<std::uint8_t, 4>> palette;
  for (int i = 0; i < 256; ++i) palette.push_back({std::uint8_t(i), std::uint8_t(i / 2), 7, 0});
  auto mask = [](int x, int y) { return x == 3 && y == 1; };
  for (int bpp : {1, 8, 24}) {
    test::IcoEntryFixture plain;
    plain.width = plain.height = 16;
    plain.data = test::BitmapEntry(16, 16, bpp, palette, [&](int x, int y) { return std::uint32_t(x + y * 16) % (bpp == 1 ? 2 : 256); }, mask);
    const Decoded expected = Decode(test::BuildIco({plain}));
    ASSERT_TRUE(expected.decoded) << bpp;
    for (std::size_t profile : {std::size_t(3), std::size_t(100)}) {
      test::IcoEntryFixture v5 = plain;
      v5.data = WithV5HeaderAndProfile(plain.data, profile);
      const Decoded d = Decode(test::BuildIco({v5}));
      ASSERT_TRUE(d.decoded) << bpp << " bpp, profile " << profile;
      EXPECT_TRUE(d.hasAlpha);
      EXPECT_EQ(d.bits, expected.bits) << bpp << " bpp, profile " << profile;
      // The mask bit is at y = 1 from the bottom, which is 15 - 1 = 14 from the top.
      EXPECT_EQ(d.At(3, 14), (Px{0, 0, 0, 0}));
    }
    // Without room for the mask after the colour rows the entry gives no image.
    test::IcoEntryFixture cut = plain;
    cut.data = WithV5HeaderAndProfile(plain.data, 0);
    // With no profile the mask is the last thing in the entry, so this takes away its final byte
    // and nothing else.
    cut.data.resize(cut.data.size() - 1);
    EXPECT_FALSE(Decode(test::BuildIco({cut})).decoded) << bpp;
  }
}

TEST(IcoParser, ThirtyTwoBitAlphaIsPremultipliedAndIgnoresTheMask) {
  test::IcoEntryFixture e;
  e.width = 3;
  e.height = 2;
  const std::uint32_t colours[3] = {0x00C86432u, 0x80C86432u, 0xFFC86432u};  // alpha 0, 128, 255
  // The mask has every bit set, so honouring it would clear the whole picture.
  e.data = test::BitmapEntry(3, 2, 32, {}, [&](int x, int) { return colours[x]; }, [](int, int) { return true; });
  Decoded d = Decode(test::BuildIco({e}));
  ASSERT_TRUE(d.decoded);
  EXPECT_TRUE(d.hasAlpha);
  EXPECT_EQ(d.At(0, 0), (Px{0, 0, 0, 0}));
  // Each colour is multiplied by alpha and divided by 255, rounding down: 50, 100 and 200 at alpha
  // 128 become 25, 50 and 100.
  EXPECT_EQ(d.At(1, 0), (Px{0x32 * 128 / 255, 0x64 * 128 / 255, 0xC8 * 128 / 255, 128}));
  EXPECT_EQ(d.At(2, 1), (Px{0x32, 0x64, 0xC8, 255}));
}

TEST(IcoParser, WidthByteZeroMeans256) {
  test::IcoEntryFixture e;
  e.width = 0;
  e.height = 1;
  // At 4 bits the row takes 128 bytes and x = 255 is the low half of its last byte. Any width
  // below 256 would lose that pixel.
  e.data = test::BitmapEntry(256, 1, 4, {{9, 9, 9, 0}, {200, 100, 50, 0}}, [](int x, int) { return std::uint32_t(x == 255); },
                             [](int x, int) { return x == 0; });
  Decoded d = Decode(test::BuildIco({e}));
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.width, 256);
  EXPECT_EQ(d.At(0, 0), (Px{0, 0, 0, 0}));
  EXPECT_EQ(d.At(1, 0), (Px{9, 9, 9, 255}));
  EXPECT_EQ(d.At(255, 0), (Px{200, 100, 50, 255}));
}

TEST(IcoParser, BitCountFromTheHeaderUnlessItIsZero) {
  auto entry = [](std::uint16_t dirBits, std::uint16_t headerBits) {
    test::IcoEntryFixture e;
    e.width = 2;
    e.height = 2;
    e.dirBitCount = dirBits;
    // The pixels have 8 bits in each case; only the two declared numbers change. The entry (4, 8)
    // can therefore decode only if the header wins over the directory.
    e.data = test::BitmapEntry(2, 2, 8, {{5, 6, 7, 0}}, [](int, int) { return 0u; }, [](int, int) { return false; }, true, headerBits);
    return test::BuildIco({e});
  };
  cICOparser p;
  ASSERT_TRUE(p.ParseDirectory(View(entry(8, 0))));
  EXPECT_EQ(p.EntryBitCount(1), 8);
  Bytes overridden = entry(4, 8);
  ASSERT_TRUE(p.ParseDirectory(View(overridden)));
  EXPECT_EQ(p.EntryBitCount(1), 8);
  EXPECT_TRUE(Decode(overridden).decoded);
  EXPECT_FALSE(p.ParseDirectory(View(entry(0, 0))));  // neither says
}

TEST(IcoParser, RefusesWhatIsNotAnIconDirectory) {
  Bytes good = test::BuildIco({Plain(16, 16)});
  auto with = [&](std::size_t at, std::uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  EXPECT_TRUE(cICOparser().ParseDirectory(View(good)));
  EXPECT_TRUE(cICOparser().ParseDirectory(View(test::BuildIco({Plain(16, 16)}, 2))));
  EXPECT_FALSE(cICOparser().ParseDirectory(View(with(0, 1))));   // reserved
  EXPECT_FALSE(cICOparser().ParseDirectory(View(with(2, 3))));   // type
  EXPECT_FALSE(cICOparser().ParseDirectory(View(with(4, 0))));   // count 0
  // The count bytes become 01 80, which is 0x8001 and negative as a signed 16-bit number.
  EXPECT_FALSE(cICOparser().ParseDirectory(View(with(5, 0x80))));  // count negative
  EXPECT_FALSE(cICOparser().ParseDirectory(View(with(4, 9))));   // directory past the end
  Bytes sum = good;
  sum.resize(sum.size() - 1);  // the entries' bytes past the end
  EXPECT_FALSE(cICOparser().ParseDirectory(View(sum)));
  // Three bytes do not even fill the 6-byte file header.
  EXPECT_FALSE(cICOparser().ParseDirectory(View(Bytes{0, 0, 1})));
}

TEST(IcoParser, HostileEntriesGiveNoImageAndStayInBounds) {
  auto base = [] { return Plain(16, 16, 8); };
  std::vector<std::pair<const char*, Bytes>> files;
  {
    auto e = base();
    e.rawSizeOffset = true;
    e.bytesInRes = std::uint32_t(e.data.size());
    // Added in 32 bits, this offset and the size of 1384 wrap round to 1368, which lies inside the
    // file. The check must not overflow.
    e.offset = 0xFFFFFFF0u;
    files.push_back({"offset past the end", test::BuildIco({e})});
  }
  {
    auto e = base();
    e.rawSizeOffset = true;
    e.bytesInRes = 40;
    // The entry starts 20 bytes before the end of the file but claims 40, so the start alone looks
    // valid.
    e.offset = std::uint32_t(22 + e.data.size() - 20);
    files.push_back({"offset plus size past the end", test::BuildIco({e})});
  }
  {
    auto e = base(), f = base();
    e.rawSizeOffset = true;
    // Together with the second entry's 1384 bytes this size wraps to 1383 in 32 bits, so a sum of
    // sizes kept in 32 bits would look small enough.
    e.bytesInRes = 0xFFFFFFFFu;
    // This is where the first entry's data really starts, 6 + 2 * 16 = 38, so only the size is
    // wrong.
    e.offset = 38;
    files.push_back({"huge size", test::BuildIco({e, f})});
  }
  {
    auto e = base();
    e.data[4] = 0x00;
    e.data[5] = 0x10;  // header width 4096
    files.push_back({"header wider than the directory", test::BuildIco({e})});
  }
  {
    auto e = base();
    e.data[16] = 1;  // RLE8
    files.push_back({"compressed", test::BuildIco({e})});
  }
  {
    auto e = base();
    e.data[0] = 200;  // header size 200: beyond every known header
    files.push_back({"header size", test::BuildIco({e})});
  }
  {
    auto e = base();
    // The header and the 256 palette entries are complete, but only 100 of the 256 colour bytes
    // remain.
    e.data.resize(40 + 1024 + 100);  // colour rows cut short
    files.push_back({"short colour rows", test::BuildIco({e})});
  }
  {
    auto e = base();
    e.data[14] = 0xFF;
    e.data[15] = 0xFF;
    files.push_back({"bit count 0xFFFF", test::BuildIco({e})});
  }
  {
    auto e = base();
    e.data[14] = 7;
    files.push_back({"bit count 7", test::BuildIco({e})});
  }
  for (auto& [name, file] : files) {
    // Spare capacity behind the data could hide a read past the end from a sanitizer.
    file.shrink_to_fit();
    Decoded d = Decode(file);
    EXPECT_FALSE(d.decoded) << name;
  }
  // The palette count read from the sizes is negative here; the full table is used.
  auto e = base();
  e.data.resize(e.data.size() + 64, 0);
  Bytes negative = test::BuildIco({e});
  // Offset 14 is the size field of the first directory entry: 6 bytes of file header and 8 bytes
  // into the entry. The claimed 16 bytes are fewer than the 40 of the bitmap header.
  negative[14] = 0x10;  // bytes in resource 16, still inside the file
  negative[15] = 0;
  EXPECT_FALSE(Decode(negative).decoded);

  // A 1-bit entry without its mask rows (the count from the sizes is (112 - 40 - 64 - 64) / 4
  // = -14): no mask follows the colour rows, so no image; with the mask it decodes.
  for (bool withMask : {false, true}) {
    test::IcoEntryFixture e1;
    e1.width = 16;
    e1.height = 16;
    e1.data = test::BitmapEntry(16, 16, 1, {{40, 50, 60, 0}, {70, 80, 90, 0}},
                                [](int x, int) { return std::uint32_t(x & 1); }, [](int, int) { return false; },
                                withMask);
    // The parts are 40 for the header, 8 for the palette, 64 for the colour rows and another 64
    // for the mask.
    ASSERT_EQ(e1.data.size(), withMask ? 176u : 112u);
    Decoded d = Decode(test::BuildIco({e1}));
    ASSERT_EQ(d.decoded, withMask);
    if (withMask) {
      EXPECT_EQ(d.At(0, 0), (Px{40, 50, 60, 255}));
      EXPECT_EQ(d.At(1, 0), (Px{70, 80, 90, 255}));
    }
  }
}

// Results are not checked, since a damaged file may still decode. The test passes if no call
// crashes, hangs or trips a sanitizer.
TEST(IcoParser, TruncationAndMutationSweep) {
  auto a = Plain(16, 16, 4);
  auto b = Plain(32, 32, 32);
  auto c = Plain(8, 8, 1);
  Bytes file = test::BuildIco({a, b, c});
  for (std::size_t n = 0; n < file.size(); n += 7) {
    Bytes prefix(file.begin(), file.begin() + long(n));
    prefix.shrink_to_fit();
    Decode(prefix);
  }
  // The constant seed gives the same mutations on each run, so a failure can be repeated.
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    Bytes m = file;
    // Mostly the directory and headers, where the sizes live.
    for (int k = 0; k < 1 + round % 3; ++k) {
      // Odd rounds stay in the first 150 bytes, which hold the directory (6 + 3 * 16 = 54 bytes),
      // the first entry's header and most of its palette. Even rounds reach the whole file.
      std::size_t at = (round % 2) ? rng() % 150 : rng() % m.size();
      m[at] = std::uint8_t(rng());
    }
    Decode(m);
  }
}

}  // namespace
}  // namespace melodeck
