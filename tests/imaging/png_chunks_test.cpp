// The chunk walk: answers, CRCs, chunk order, hostile structures and byte ranges.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "png_load.h"

namespace melodeck {
namespace {

using test::ChunksOf;
using test::FileOf;
using test::IhdrData;
using test::LoadPng;
using test::PngBytes;
using test::PngChunk;
using test::PngPicture;

// A 5x3 palette picture with a two-entry tRNS: every chunk kind the walk acts on.
PngPicture Palette() {
  PngPicture p;
  p.width = 5;
  p.height = 3;
  p.type = 3;
  // Two bits a sample allow four palette entries, and these twelve bytes fill all four, so a fifth
  // entry is already too many. A row of five samples takes 10 bits, which leaves 6 unused bits at
  // the end of its second byte.
  p.depth = 2;
  p.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 200, 210, 220};
  // Entry 0 is fully transparent and entry 1 partly so; entries 2 and 3 have no byte here and stay
  // opaque. A lost tRNS therefore shows in the pixels.
  p.trns = {0, 128};
  for (int i = 0; i < 15; ++i) p.samples.push_back(std::uint16_t(i % 4));
  p.filter = 5;
  return p;
}

// The list is taken by value, so an edit never reaches the caller's good chunks and every case
// starts from the same state.
std::vector<PngChunk> With(std::vector<PngChunk> chunks, const std::function<void(std::vector<PngChunk>&)>& edit) {
  edit(chunks);
  return chunks;
}

// Gives the index of the first chunk of that type, or the list's size if there is none. The
// callers index or erase with the result unchecked, so the type they ask for must be present.
std::size_t Find(const std::vector<PngChunk>& chunks, const std::string& type) {
  for (std::size_t i = 0; i < chunks.size(); ++i)
    if (chunks[i].type == type) return i;
  return chunks.size();
}

PngBytes Ihdr(std::uint32_t w, std::uint32_t h, int depth, int type, int interlace = 0, int compression = 0,
              int filter = 0) {
  return IhdrData(w, h, depth, type, interlace, compression, filter);
}

struct FileCase {
  const char* name;
  PngBytes file;
  // What LoadStream returns. It can be true without an image: in the table only a wrong or cut
  // signature makes it false.
  bool answer;
  bool image;
  bool samePixels = true;  // an image holds the good file's pixels
};

TEST(PngChunks, AnswerAndImageTable) {
  const auto good = ChunksOf(Palette());
  const PngBytes goodFile = FileOf(good);
  PngBytes badSignature = goodFile;
  badSignature[7] = 0x0B;
  PngBytes garbage = test::PngSignature();
  // The first four bytes are 0, 37, 74 and 111, which read as a chunk length of 0x00254A6F, far
  // more than the 96 bytes that follow.
  for (int i = 0; i < 100; ++i) garbage.push_back(std::uint8_t(i * 37));
  PngBytes afterIend = FileOf(With(good, [](auto& c) {
    c.back().data = {1, 2, 3};  // IEND of length 3 ends the walk too
  }));
  // If the walk went on after IEND it would meet a chunk length of 0xFFFFFFFF here, yet the row
  // still expects the good image.
  afterIend.insert(afterIend.end(), {0xFF, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T'});
  // Swaps only the IHDR data and keeps the other chunks, so a refusal comes from the header. Among
  // the size rows, 16385 x 1 has few pixels and so tests the limit on one side, while 8192 x 8193
  // is 67,117,056 pixels, 8192 more than 2^26.
  const auto ihdrAt = [&](PngBytes ihdr) {
    return FileOf(With(good, [&](auto& c) { c[0].data = ihdr; }));
  };

  // The rows that move chunks by number rely on the order IHDR, PLTE, tRNS, IDAT, IEND, at indices
  // 0 to 4.
  const std::vector<FileCase> cases = {
      {"a good file", goodFile, true, true},
      {"last signature byte wrong", badSignature, false, false},
      {"only the signature's first bytes", PngBytes(goodFile.begin(), goodFile.begin() + 7), false, false},
      {"signature and garbage", garbage, true, false},
      {"no IEND", FileOf(With(good, [](auto& c) { c.pop_back(); })), true, false},
      {"IEND of non-zero length, then bytes never read", afterIend, true, true},
      {"a chunk named idat is skipped",
       FileOf(With(good, [](auto& c) { c.insert(c.begin() + 3, PngChunk{"idat", {1, 2, 3, 4}}); })), true, true},
      {"ancillary chunks change nothing",
       FileOf(With(good,
                   [](auto& c) {
                     c.insert(c.begin() + 1, PngChunk{"gAMA", {0, 0, 0xB1, 0x8F}});
                     // This goes in at the same place as gAMA and so ends up before it; both stand
                     // between IHDR and PLTE. The last insert covers the place between IDAT and
                     // IEND.
                     c.insert(c.begin() + 1, PngChunk{"tEXt", {'a', 0, 'b'}});
                     c.insert(c.end() - 1, PngChunk{"zzZz", {9}});
                   })),
       true, true},
      {"no IDAT", FileOf(With(good, [](auto& c) { c.erase(c.begin() + std::ptrdiff_t(Find(c, "IDAT"))); })), true,
       false},
      {"IHDR of 5 bytes", ihdrAt({0, 0, 0, 5, 0}), true, false},
      {"IHDR width 0", ihdrAt(Ihdr(0, 3, 2, 3)), true, false},
      {"IHDR width with the sign bit", ihdrAt(Ihdr(0x80000005u, 3, 2, 3)), true, false},
      {"IHDR depth 3", ihdrAt(Ihdr(5, 3, 3, 3)), true, false},
      {"IHDR colour type 1", ihdrAt(Ihdr(5, 3, 2, 1)), true, false},
      {"IHDR interlace 2", ihdrAt(Ihdr(5, 3, 2, 3, 2)), true, false},
      {"IHDR compression 1", ihdrAt(Ihdr(5, 3, 2, 3, 0, 1)), true, false},
      {"IHDR filter method 1", ihdrAt(Ihdr(5, 3, 2, 3, 0, 0, 1)), true, false},
      {"palette at 16 bits", ihdrAt(Ihdr(5, 3, 16, 3)), true, false},
      {"RGB at 1 bit", ihdrAt(Ihdr(5, 3, 1, 2)), true, false},
      {"grey with alpha at 4 bits", ihdrAt(Ihdr(5, 3, 4, 4)), true, false},
      {"RGBA at 2 bits", ihdrAt(Ihdr(5, 3, 2, 6)), true, false},
      {"2^15 x 2^15", ihdrAt(Ihdr(1u << 15, 1u << 15, 2, 3)), true, false},
      {"16385 x 1", ihdrAt(Ihdr(16385, 1, 2, 3)), true, false},
      {"8192 x 8193: over 64 Mpixel", ihdrAt(Ihdr(8192, 8193, 2, 3)), true, false},
      {"two IHDR chunks", FileOf(With(good, [](auto& c) { c.insert(c.begin() + 1, c[0]); })), true, false},
      {"tRNS before IHDR", FileOf(With(good, [](auto& c) { c.insert(c.begin(), PngChunk{"tRNS", {0, 0}}); })),
       true, false},
      {"PLTE before IHDR", FileOf(With(good, [](auto& c) { std::swap(c[0], c[1]); })), true, false},
      {"IDAT before IHDR",
       FileOf(With(good, [](auto& c) { c.insert(c.begin(), c[Find(c, "IDAT")]); })), true, false},
      {"tRNS before PLTE", FileOf(With(good, [](auto& c) { std::swap(c[1], c[2]); })), true, false},
      {"tRNS after IDAT",
       FileOf(With(good, [](auto& c) { std::swap(c[Find(c, "tRNS")], c[Find(c, "IDAT")]); })), true, false},
      {"a second PLTE", FileOf(With(good, [](auto& c) { c.insert(c.begin() + 1, c[1]); })), true, false},
      {"PLTE of 767 bytes",
       FileOf(With(good, [](auto& c) { c[1].data.assign(767, 7); })), true, false},
      {"PLTE of five entries at 2 bits", FileOf(With(good, [](auto& c) { c[1].data.resize(15, 1); })), true,
       false},
      {"tRNS longer than the palette", FileOf(With(good, [](auto& c) { c[2].data = {1, 2, 3, 4, 5}; })), true,
       false},
      {"an empty PLTE is skipped: the black palette of a file without one",
       FileOf(With(good, [](auto& c) { c[1].data.clear(); })), true, true, false},
      {"chunk length 0xFFFFFFF4",
       [&] {
         PngBytes f = goodFile;
         // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, CRC 4),
         // so byte 33 starts the length of PLTE. As a signed 32-bit number this length is -12;
         // adding the 12 bytes of length, type and CRC gives 0, and a walk that summed this way
         // would never move on.
         f[8 + 25] = 0xFF, f[8 + 26] = 0xFF, f[8 + 27] = 0xFF, f[8 + 28] = 0xF4;
         return f;
       }(),
       true, false},
      {"chunk length 0x80000000",
       [&] {
         PngBytes f = goodFile;
         // The smallest signed 32-bit number: a length check done in signed arithmetic would see
         // it as negative, not as too long.
         f[8 + 25] = 0x80, f[8 + 26] = 0, f[8 + 27] = 0, f[8 + 28] = 0;
         return f;
       }(),
       true, false},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = LoadPng(c.file);
    EXPECT_EQ(r.answer, c.answer);
    EXPECT_EQ(r.image, c.image);
    // The row with the empty PLTE loads an image in other colours, so only its presence is tested.
    if (r.image && c.samePixels) {
      EXPECT_EQ(r.pixels, test::ExpectedPixels(Palette()));
    }
  }
}

TEST(PngChunks, CrcTestedOnlyWithZlibAndANonZeroStoredCrc) {
  const auto good = ChunksOf(Palette());
  // Marks one chunk so that its stored CRC is written wrong, or as zero if the second argument is
  // true. The data stays intact, so any change in the result comes from the CRC alone.
  const auto bad = [&](const std::string& type, bool zero = false) {
    return FileOf(With(good, [&](auto& c) {
      (zero ? c[Find(c, type)].zeroCrc : c[Find(c, type)].badCrc) = true;
    }));
  };
  PngPicture opaque = Palette();
  opaque.trns.clear();
  for (bool crcOn : {true, false}) {
    SCOPED_TRACE(crcOn ? "zlib crc32" : "no crc32");
    // Must live until the end of the round. LoadPng starts from the current capabilities and
    // changes only gdiplus, so this setting reaches the decoder.
    const ScopedImagingCaps caps(test::CapsWith(&ImagingCaps::zlibCrc32, crcOn));
    EXPECT_EQ(LoadPng(bad("IHDR")).image, !crcOn);
    EXPECT_EQ(LoadPng(bad("PLTE")).image, !crcOn);
    EXPECT_EQ(LoadPng(bad("IDAT")).image, !crcOn);
    // A stored CRC of zero counts as not given, so the image loads in both rounds.
    EXPECT_TRUE(LoadPng(bad("IDAT", true)).image);
    // A tRNS whose CRC fails is dropped: the image loads without its transparency.
    const auto r = LoadPng(bad("tRNS"));
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.pixels, test::ExpectedPixels(crcOn ? opaque : Palette()));
    // A palette image reports alpha only when its tRNS was kept, so the flag follows the pixels.
    EXPECT_EQ(r.alpha, !crcOn);
  }
}

TEST(PngChunks, IdatSplitIntoTinyAndEmptyChunksDecodesAlike) {
  PngPicture p = Palette();
  auto chunks = ChunksOf(p, 1);
  // Puts empty IDAT chunks between the one-byte ones, working from IEND towards the front so that
  // the positions still to be visited do not shift. Stopping above 3 keeps them all behind the
  // first IDAT, and the run of IDAT chunks stays unbroken.
  for (std::size_t i = chunks.size() - 1; i > 3; i -= 2) chunks.insert(chunks.begin() + std::ptrdiff_t(i), PngChunk{"IDAT", {}});
  const auto r = LoadPng(FileOf(chunks));
  ASSERT_TRUE(r.image);
  EXPECT_EQ(r.pixels, test::ExpectedPixels(p));
}

// With GDI+ present it decodes first; what it refuses falls to the own decoding.
TEST(PngChunks, GdiplusFirstThenOwnDecoding) {
  // Calls the parser directly because LoadPng switches GDI+ off, which would leave the first
  // decoder out of this test.
  const auto load = [](const PngBytes& file) {
    cAlphaImage host;
    cPNGparser parser;
    DecodeRequest request;
    const bool answer = parser.LoadStream(ByteView(file.data(), std::int64_t(file.size())), host, request);
    return std::pair{answer, host.Handle() != 0 && host.Width() == 5 && host.ImageType() == 10};
  };
  // Without GDI+ the own decoding could satisfy the next check alone and the order would go
  // untested.
  ASSERT_TRUE(CurrentImagingCaps().gdiplus);
  EXPECT_EQ(load(test::WritePng(Palette())), std::pair(true, true));
  // libpng refuses a damaged IDAT CRC; without crc32 the own decoding does not look at it.
  const PngBytes damaged = FileOf(With(ChunksOf(Palette()), [](auto& c) { c[Find(c, "IDAT")].badCrc = true; }));
  // With crc32 on, both decoders refuse the chunk: the signature still gives a true answer, but
  // the host stays empty.
  EXPECT_EQ(load(damaged), std::pair(true, false));
  const ScopedImagingCaps caps(test::CapsWith(&ImagingCaps::zlibCrc32, false));
  EXPECT_EQ(load(damaged), std::pair(true, true));
}

// The byte range an icon directory hands over: cut to the bytes, never read past them.
TEST(PngChunks, ByteRangesInsideALargerArray) {
  const PngBytes file = test::WritePng(Palette());
  PngBytes array(10, 0xEE);
  array.insert(array.end(), file.begin(), file.end());
  EXPECT_TRUE(LoadPng(array, 10, std::int64_t(file.size())).image);
  // A length that runs 1000 bytes past the array is cut to what is there, not refused.
  EXPECT_TRUE(LoadPng(array, 10, std::int64_t(file.size()) + 1000).image);
  // One byte less cuts into the CRC of IEND, so the last chunk is incomplete and no image results,
  // though the signature was accepted.
  const auto cut = LoadPng(array, 10, std::int64_t(file.size()) - 1);
  EXPECT_TRUE(cut.answer);
  EXPECT_FALSE(cut.image);
  // From offset 0 the range begins with the 0xEE filler, not the signature.
  EXPECT_FALSE(LoadPng(array, 0, std::int64_t(array.size())).answer);
  // An offset equal to the size leaves no bytes to read.
  EXPECT_FALSE(LoadPng(array, std::int64_t(array.size()), 100).answer);
  EXPECT_FALSE(LoadPng(array, -1, 100).answer);
  // Seven bytes cannot hold the 8-byte signature, even though the array goes on behind them.
  EXPECT_FALSE(LoadPng(array, 10, 7).answer);
}

}  // namespace
}  // namespace melodeck
