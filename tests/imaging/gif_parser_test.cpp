/*
 * Checks the two steps of the GIF decoder: ParseGIF walks the blocks and describes the first
 * image, then DecodeGIFImage expands its LZW data into a BGRA buffer the caller has sized. Decode
 * runs both over bytes that the fixtures build, or that a test writes or damages by hand, and
 * keeps the outcome of each step apart. Expected pixels come from the colour tables below, from
 * Qt's own GIF reader or from a second encoding of the same indices. The last test feeds in cut
 * and altered files, where staying inside the buffers matters more than the result.
 */
#include "imaging/gif/gif_parser.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <random>

#include "image_fixtures.h"

namespace melodeck {
namespace {

using test::Bytes;
using test::Rgb;

// Outcome of one Decode run. The bits stay empty unless the walk found an image of at most 1 << 20
// pixels, and At does not check for that, so a test must first assert that the image was found or
// decoded.
struct Decoded {
  GifWalk walk = GifWalk::NotGif;
  GifFirstImage image;
  bool decoded = false;
  Bytes bits;
  // Top-down coordinates over the bottom-up rows.
  std::array<std::uint8_t, 4> At(int x, int y) const {
    // In a 5 x 3 picture the top row y = 0 starts at pixel (3 - 1 - 0) * 5 = 10, which is byte 40,
    // and the bottom row starts at byte 0.
    const std::uint8_t* p = &bits[(std::size_t(image.height - 1 - y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// The second step runs only on what the first one found, over the same bytes, since the image
// description is of no use without the data it was read from.
Decoded Decode(const Bytes& bytes) {
  ByteView data(bytes.data(), std::int64_t(bytes.size()));
  Decoded d;
  d.walk = cGIFparser::ParseGIF(data, &d.image);
  // Mutated sizes stay small enough for a quick test; the host's own cap is tested with it.
  if (d.walk == GifWalk::Found && std::int64_t(d.image.width) * d.image.height <= 1 << 20) {
    // Exactly four bytes a pixel, so a decoder that writes one row too many runs off the buffer
    // instead of into spare room.
    d.bits.assign(std::size_t(d.image.width) * d.image.height * 4, 0);
    d.decoded = cGIFparser::DecodeGIFImage(data, d.image, d.bits.data());
  }
  return d;
}

// Colour tables hold red first, the decoder's output blue first: {10, 20, 30} becomes {30, 20, 10,
// 255}.
std::array<std::uint8_t, 4> Bgra(Rgb c) { return {c[2], c[1], c[0], 255}; }
// A transparent pixel has its colour bytes cleared as well, not just its alpha.
constexpr std::array<std::uint8_t, 4> kClear = {0, 0, 0, 0};

// The two tables have no colour in common, so a pixel coloured from the wrong one cannot pass by
// chance.
const std::vector<Rgb> kGlobal = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
const std::vector<Rgb> kLocal = {{1, 2, 3}, {255, 128, 0}, {9, 99, 199}, {250, 250, 250}};

// A 5 × 3 picture, every row different, so that flips and shifts show.
const std::vector<std::uint8_t> kIndices = {0, 1, 2, 3, 1,  //
                                            3, 3, 0, 1, 2,  //
                                            2, 0, 0, 0, 3};

Bytes SimpleGif(const char* sig = "GIF89a") {
  Bytes b;
  test::GifHeader(b, 5, 3, kGlobal, sig);
  test::GifImage(b, 0, 0, 5, 3, kIndices);
  test::GifTrailer(b);
  return b;
}

TEST(GifParser, SignatureIgnoresCaseAndKnowsTwoVersions) {
  struct Case {
    const char* sig;
    GifWalk expected;
  } cases[] = {{"GIF89a", GifWalk::Found}, {"gif87a", GifWalk::Found}, {"GiF89A", GifWalk::Found},
               {"GIF88a", GifWalk::NotGif}, {"GIF89b", GifWalk::NotGif}, {"PNG89a", GifWalk::NotGif}};
  for (const auto& c : cases) EXPECT_EQ(Decode(SimpleGif(c.sig)).walk, c.expected) << c.sig;
  // One byte short of the six-byte signature.
  Bytes five = {'G', 'I', 'F', '8', '9'};
  EXPECT_EQ(Decode(five).walk, GifWalk::NotGif);
}

TEST(GifParser, OpaqueImageTakesTheGlobalTableTopRowFirst) {
  Decoded d = Decode(SimpleGif());
  ASSERT_EQ(d.walk, GifWalk::Found);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.image.width, 5);
  EXPECT_EQ(d.image.height, 3);
  EXPECT_EQ(d.image.transparentIndex, -1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(d.At(x, y), Bgra(kGlobal[kIndices[y * 5 + x]])) << x << "," << y;
}

TEST(GifParser, LastControlExtensionDecidesTransparencyAndLocalTableGivesColours) {
  // Both orders are needed: with only one of them, a parser that keeps the first extension, or one
  // that never turns transparency off again, could still pass.
  for (bool lastOn : {true, false}) {
    Bytes b;
    test::GifHeader(b, 5, 3, kGlobal);
    test::GifControl(b, !lastOn, 1);  // an earlier extension with the opposite setting
    test::GifComment(b, "made by the test");
    test::GifControl(b, lastOn, 3);
    test::GifImage(b, 0, 0, 5, 3, kIndices, kLocal);
    test::GifTrailer(b);
    Decoded d = Decode(b);
    ASSERT_EQ(d.walk, GifWalk::Found);
    ASSERT_TRUE(d.decoded);
    EXPECT_EQ(d.image.transparentIndex, lastOn ? 3 : -1);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        int index = kIndices[y * 5 + x];
        auto expected = (lastOn && index == 3) ? kClear : Bgra(kLocal[index]);
        EXPECT_EQ(d.At(x, y), expected) << "last on " << lastOn << " at " << x << "," << y;
      }
  }
}

TEST(GifParser, ControlExtensionIsWalkedByItsOwnSize) {
  // A longer extension (size 6) still gives its flag and index; a size-2 one gives no
  // transparency; both keep the walk in step.
  for (std::uint8_t size : {std::uint8_t(6), std::uint8_t(2)}) {
    Bytes b;
    test::GifHeader(b, 5, 3, kGlobal);
    // The bytes after the size are the flags with the transparency bit set, two of delay and the
    // index 2. Resizing to 3 + size pads size 6 with two filler bytes, while size 2 cuts off the
    // second delay byte and the index.
    Bytes ext = {0x21, 0xF9, size, 1, 0, 0, 2};
    ext.resize(3 + size, 0xEE);
    ext.push_back(0);
    b.insert(b.end(), ext.begin(), ext.end());
    test::GifImage(b, 0, 0, 5, 3, kIndices);
    test::GifTrailer(b);
    Decoded d = Decode(b);
    ASSERT_EQ(d.walk, GifWalk::Found) << int(size);
    EXPECT_EQ(d.image.transparentIndex, size >= 4 ? 2 : -1);
    EXPECT_EQ(d.At(2, 0), size >= 4 ? kClear : Bgra(kGlobal[2]));
  }
}

// The logical screen is 40 x 30 and the frame sits at (7, 11), yet the result is 5 x 3 and starts
// at the frame's own corner: neither screen size nor offset may leak in.
TEST(GifParser, FirstFrameOfAnAnimationAtItsOwnSize) {
  Bytes b;
  test::GifHeader(b, 40, 30, kGlobal);
  test::GifAppExtension(b);
  test::GifControl(b, false, 0);
  test::GifImage(b, 7, 11, 5, 3, kIndices);
  // This extension belongs to the second frame and makes index 0 transparent. Pixel (0, 0) of the
  // first frame has index 0, so it would turn clear if the walk ran on past the first image.
  test::GifControl(b, true, 0);
  test::GifImage(b, 0, 0, 2, 2, {3, 3, 3, 3});
  test::GifTrailer(b);
  Decoded d = Decode(b);
  ASSERT_EQ(d.walk, GifWalk::Found);
  EXPECT_EQ(d.image.width, 5);
  EXPECT_EQ(d.image.height, 3);
  EXPECT_EQ(d.At(0, 0), Bgra(kGlobal[0]));
  EXPECT_EQ(d.At(4, 2), Bgra(kGlobal[3]));
}

// The seed fixes the sequence, so a failure can be repeated with the same picture.
std::vector<std::uint8_t> Noise(int w, int h, int colours, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(std::size_t(w) * h);
  // Runs and noise, so that the code table fills, codes grow to 12 bits and clears follow.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = (rng() % 4 == 0) ? std::uint8_t(rng() % colours) : std::uint8_t(i / 7 % colours);
  return v;
}

// Gives a null image of width 0 when Qt cannot read the data, which is why callers assert the
// width before they look at pixels.
QImage QtDecode(const Bytes& b) {
  QByteArray raw(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
  QBuffer buf(&raw);
  QImageReader reader(&buf, "gif");
  return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(GifParser, InterlacedAndLargeImagesMatchQtsReader) {
  std::vector<Rgb> table(256);
  // Red equals the index, so no two entries are alike and a wrong index shows as a wrong colour.
  for (int i = 0; i < 256; ++i) table[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)};
  struct Case {
    int w, h, colours;
    bool interlaced;
    int transparent;
  } cases[] = {{97, 61, 256, false, -1}, {97, 61, 256, true, 5}, {13, 9, 2, true, -1}, {1, 17, 16, true, 0}, {300, 7, 64, false, 63}};
  for (const auto& c : cases) {
    auto indices = Noise(c.w, c.h, c.colours, unsigned(c.w * c.h));
    std::vector<Rgb> used(table.begin(), table.begin() + c.colours);
    auto build = [&](bool interlaced) {
      Bytes out;
      test::GifHeader(out, c.w, c.h, used);
      if (c.transparent >= 0) test::GifControl(out, true, std::uint8_t(c.transparent));
      test::GifImage(out, 0, 0, c.w, c.h, indices, {}, interlaced);
      test::GifTrailer(out);
      return out;
    };
    Bytes b = build(c.interlaced), flat = build(false);
    Decoded d = Decode(b);
    ASSERT_TRUE(d.decoded) << c.w << "x" << c.h;
    // Both files hold the same indices and differ only in the order of the stored rows, so the
    // decoded bytes must be equal.
    EXPECT_EQ(d.bits, Decode(flat).bits) << "interlaced twin differs";
    QImage q = QtDecode(b);
    ASSERT_EQ(q.width(), c.w);
    int mismatches = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        QRgb p = q.pixel(x, y);
        std::array<std::uint8_t, 4> e = {std::uint8_t(qBlue(p)), std::uint8_t(qGreen(p)), std::uint8_t(qRed(p)), std::uint8_t(qAlpha(p))};
        // Transparent pixels are compared as four zero bytes, whatever colour Qt left in them.
        if (qAlpha(p) == 0) e = kClear;
        mismatches += d.At(x, y) != e;
      }
    EXPECT_EQ(mismatches, 0) << c.w << "x" << c.h << " interlaced " << c.interlaced;
  }
}

TEST(GifParser, PixelsTheDataStopShortOfTakeIndexZero) {
  // 13 x 11 (interlaced: rows 0 and 8, then 4, then 2, 6, 10, then the odd rows); the data
  // give the first 30 stored pixels, index 1 to 3, and end.
  const int w = 13, h = 11, given = 30;
  for (bool interlaced : {false, true}) {
    std::vector<int> rows;
    if (interlaced) {
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int y = start[p]; y < h; y += step[p]) rows.push_back(y);
    } else {
      for (int y = 0; y < h; ++y) rows.push_back(y);
    }
    std::vector<std::uint8_t> stored(given);
    // Index 0 is left out of the given pixels, so those the decoder had to fill in can be told
    // apart from them.
    for (int k = 0; k < given; ++k) stored[std::size_t(k)] = std::uint8_t(1 + k % 3);
    Bytes b;
    test::GifHeader(b, w, h, kGlobal);
    // The size claims 13 * 11 = 143 pixels while the data that follow hold 30. Bit 0x40 of the
    // last byte marks interlacing.
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, std::uint8_t(w), 0, std::uint8_t(h), 0, std::uint8_t(interlaced ? 0x40 : 0)});
    const Bytes data = test::LzwSubBlocks(stored, 2);
    b.insert(b.end(), data.begin(), data.end());
    test::GifTrailer(b);
    Decoded d = Decode(b);
    ASSERT_TRUE(d.decoded) << interlaced;
    for (int k = 0; k < w * h; ++k) {
      // The first pixel without data is k = 30: column 30 % 13 = 4 of stored row 30 / 13 = 2,
      // which is picture row 2 when flat and row 4 when interlaced.
      const int x = k % w, y = rows[std::size_t(k / w)];
      EXPECT_EQ(d.At(x, y), Bgra(kGlobal[k < given ? stored[std::size_t(k)] : 0])) << interlaced << " at " << x << "," << y;
    }
  }
}

TEST(GifParser, IndexOutsideTheTableIsOpaqueBlack) {
  Bytes b;
  test::GifHeader(b, 3, 1, {{50, 60, 70}, {1, 1, 1}});  // two entries
  // A minimum code size of 3 allows literals 0 to 7, so index 7 is a valid code although the table
  // ends at 1.
  test::GifImage(b, 0, 0, 3, 1, {0, 7, 1}, {}, false, 3);
  test::GifTrailer(b);
  Decoded d = Decode(b);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.At(0, 0), Bgra({50, 60, 70}));
  EXPECT_EQ(d.At(1, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

// A file in which no usable image is reached counts as NotGif, while one whose data stop inside an
// image counts as Broken.
TEST(GifParser, RefusalsAndBrokenFiles) {
  Bytes noTable;
  test::GifHeader(noTable, 5, 3, {});
  test::GifImage(noTable, 0, 0, 5, 3, kIndices);
  EXPECT_EQ(Decode(noTable).walk, GifWalk::NotGif);

  Bytes badBlock;
  test::GifHeader(badBlock, 5, 3, kGlobal);
  badBlock.push_back(0x3B);  // the trailer before any image
  test::GifImage(badBlock, 0, 0, 5, 3, kIndices);
  EXPECT_EQ(Decode(badBlock).walk, GifWalk::NotGif);

  Bytes cut = SimpleGif();
  cut.resize(cut.size() - 4);  // inside the image's sub-blocks
  EXPECT_EQ(Decode(cut).walk, GifWalk::Broken);

  // Minimum code sizes whose first codes are not 2 to 12 bits wide.
  for (std::uint8_t size : {0, 1, 12, 13, 255}) {
    Bytes badCodeSize = SimpleGif();
    // Signature and screen descriptor take 6 + 7 = 13 bytes, the four-colour table 12 and the
    // image descriptor 10, which puts this byte at offset 35. Another table size in SimpleGif
    // would move it.
    badCodeSize[13 + 12 + 10] = size;  // the LZW minimum code size byte
    Decoded d = Decode(badCodeSize);
    // The walk does not judge the code size; refusing it is left to the decoding step.
    ASSERT_EQ(d.walk, GifWalk::Found);
    EXPECT_FALSE(d.decoded) << int(size);
  }
}

TEST(GifParser, MinimumCodeSizesUpToElevenMatchQtsReader) {
  // Codes of up to 12 bits allow a minimum code size of 11: the indices are the same, only
  // the codes are wider.
  std::vector<Rgb> table(256);
  for (int i = 0; i < 256; ++i) table[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(i * 5), 9};
  const auto indices = Noise(61, 37, 256, 5);
  Bytes reference;
  for (int minCodeSize : {8, 9, 10, 11}) {
    Bytes b;
    test::GifHeader(b, 61, 37, table);
    test::GifControl(b, true, 17);
    test::GifImage(b, 0, 0, 61, 37, indices, {}, false, minCodeSize);
    test::GifTrailer(b);
    Decoded d = Decode(b);
    ASSERT_TRUE(d.decoded) << minCodeSize;
    // Size 8 comes first in the list and sets the bytes that the wider codes must reproduce.
    if (minCodeSize == 8) reference = d.bits;
    EXPECT_EQ(d.bits, reference) << minCodeSize;
    const QImage q = QtDecode(b);
    ASSERT_EQ(q.width(), 61) << minCodeSize;
    EXPECT_EQ(d.At(0, 0), (std::array<std::uint8_t, 4>{std::uint8_t(qBlue(q.pixel(0, 0))), std::uint8_t(qGreen(q.pixel(0, 0))),
                                                        std::uint8_t(qRed(q.pixel(0, 0))), std::uint8_t(qAlpha(q.pixel(0, 0)))}));
  }
  // Indices past the 256 table entries (from 9-bit literals) are opaque black.
  Bytes wide;
  test::GifHeader(wide, 2, 1, {{50, 60, 70}, {1, 1, 1}});
  wide.insert(wide.end(), {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0});
  // Clear (512), 300, 1, end (513) in 10-bit codes, least significant bit first.
  std::uint64_t codes = 512 | std::uint64_t(300) << 10 | std::uint64_t(1) << 20 | std::uint64_t(513) << 30;
  // Minimum code size 9 makes the clear code 1 << 9 = 512 and the end code 513. Four codes of 10
  // bits are 40 bits, hence a sub-block of 5 bytes.
  wide.insert(wide.end(), {9, 5});
  for (int k = 0; k < 5; ++k) wide.push_back(std::uint8_t(codes >> (8 * k)));
  wide.push_back(0);
  test::GifTrailer(wide);
  Decoded d = Decode(wide);
  ASSERT_TRUE(d.decoded);
  EXPECT_EQ(d.At(0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(d.At(1, 0), (std::array<std::uint8_t, 4>{1, 1, 1, 255}));
}

TEST(GifParser, EveryPrefixAndMutationStaysInBounds) {
  Bytes b;
  test::GifHeader(b, 9, 7, kGlobal);
  test::GifControl(b, true, 2);
  // Placed at (1, 1) with the full screen size, interlaced, transparent and with a local table, so
  // that cuts and changed bytes reach many branches of the parser.
  test::GifImage(b, 1, 1, 9, 7, Noise(9, 7, 4, 3), kLocal, true);
  test::GifTrailer(b);
  for (std::size_t n = 0; n <= b.size(); ++n) {
    Bytes prefix(b.begin(), b.begin() + long(n));
    prefix.shrink_to_fit();  // so that ASan sees a read past the end
    Decoded d = Decode(prefix);
    // The prefix that lacks only the trailer still holds the whole image, so its result is left
    // open.
    if (n < b.size() - 1) {
      EXPECT_NE(d.walk, GifWalk::Found) << n;
    }
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 1500; ++round) {
    Bytes m = b;
    // One to four random writes a round, which may hit the same byte twice.
    for (int k = 0; k < 1 + round % 4; ++k) m[rng() % m.size()] = std::uint8_t(rng());
    Decoded d = Decode(m);
    if (d.walk == GifWalk::Found) {
      // Width and height are 16-bit fields. The product 65535 * 65535 = 4294836225 still fits in
      // 32 unsigned bits, so the bound itself does not wrap.
      EXPECT_LE(std::size_t(d.image.width) * d.image.height, 65535u * 65535u);
    }
  }
}

}  // namespace
}  // namespace melodeck
