/*
 * Writes image files piece by piece by appending to a byte vector. For a GIF the caller begins
 * with GifHeader, adds extensions and images in file order and ends with GifTrailer; GifImage
 * orders the rows and has LzwSubBlocks compress them. For an icon or cursor, BitmapEntry makes the
 * data of one entry, an IcoEntryFixture carries it with its directory fields, and BuildIco puts
 * the directory in front of all the data. Arguments are written without being checked, so tests
 * can also produce damaged files.
 */
#pragma once
// Writers for the GIF and ICO/CUR fixtures of the imaging tests (and the fuzz seeds).

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace melodeck::test {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

// Low byte first, as both formats store their numbers; bits above the sixteenth are dropped.
inline void Put16(Bytes& b, unsigned v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutBE32(Bytes& b, std::uint32_t v) {
  // The counter has to be signed, or s >= 0 would hold forever.
  for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

// ---- GIF ----

// Standard GIF LZW (clear first, a clear when the table is full), packed into sub-blocks.
inline Bytes LzwSubBlocks(const std::vector<std::uint8_t>& indices, int minCodeSize) {
  // The clear code comes right after the colour indices, the end code is clear + 1 and the first
  // free code clear + 2. With minCodeSize 2 these are 4, 5 and 6, and codes start at 3 bits.
  const int clear = 1 << minCodeSize;
  int codeSize = minCodeSize + 1;
  int next = clear + 2;
  // Maps a known string's code and the index that follows it to the code of the longer string.
  std::map<std::pair<int, int>, int> dict;
  Bytes packed;
  std::uint32_t acc = 0;
  int count = 0;
  auto write = [&](int code) {
    // Codes are packed from the lowest bit up. At most 7 bits wait from earlier calls, so a 12-bit
    // code fits the accumulator easily.
    acc |= std::uint32_t(code) << count;
    count += codeSize;
    while (count >= 8) {
      packed.push_back(std::uint8_t(acc));
      acc >>= 8;
      count -= 8;
    }
  };
  write(clear);
  int cur = -1;
  for (std::uint8_t k : indices) {
    if (cur < 0) {
      cur = k;
      continue;
    }
    auto it = dict.find({cur, k});
    if (it != dict.end()) {
      cur = it->second;
      continue;
    }
    write(cur);
    if (next < 4096) {
      dict[{cur, k}] = next++;
      // A decoder adds each string one code later than this side does, so the width grows only
      // once next has passed the power of two. At 3 bits, giving out code 7 makes next 8 and
      // changes nothing; giving out code 8 makes it 9 and the width 4.
      if (next > (1 << codeSize) && codeSize < 12) ++codeSize;
    } else {
      // The clear code still goes out in the old width, because the decoder narrows its codes only
      // after reading it.
      write(clear);
      dict.clear();
      next = clear + 2;
      codeSize = minCodeSize + 1;
    }
    // The index that did not fit the known string starts the next one.
    cur = k;
  }
  // With no indices at all, only the clear and end codes are written.
  if (cur >= 0) write(cur);
  write(clear + 1);
  if (count > 0) packed.push_back(std::uint8_t(acc));
  Bytes out;
  out.push_back(std::uint8_t(minCodeSize));
  // The length of a sub-block is a single byte, which limits it to 255; the zero length after the
  // loop ends the list.
  for (std::size_t at = 0; at < packed.size(); at += 255) {
    std::size_t n = std::min<std::size_t>(255, packed.size() - at);
    out.push_back(std::uint8_t(n));
    out.insert(out.end(), packed.begin() + long(at), packed.begin() + long(at + n));
  }
  out.push_back(0);
  return out;
}

inline int TableExponent(std::size_t entries) {
  // Finds the smallest n for which 2 << n holds the entries, as GIF stores table sizes: 2 colours
  // give 0, and 5 colours give 2, a table of 8.
  int n = 0;
  while ((std::size_t(2) << n) < entries) ++n;
  return n;
}

inline void PutTable(Bytes& b, const std::vector<Rgb>& table) {
  // A reader takes the table's length from the exponent, so the table is filled with black up to
  // the full power of two.
  const std::size_t full = std::size_t(2) << TableExponent(table.size());
  for (std::size_t i = 0; i < full; ++i) {
    Rgb c = i < table.size() ? table[i] : Rgb{0, 0, 0};
    b.insert(b.end(), c.begin(), c.end());
  }
}

inline void GifHeader(Bytes& b, int screenW, int screenH, const std::vector<Rgb>& global,
                      const char* sig = "GIF89a") {
  b.insert(b.end(), sig, sig + 6);
  Put16(b, unsigned(screenW));
  Put16(b, unsigned(screenH));
  b.push_back(global.empty() ? 0 : std::uint8_t(0x80 | TableExponent(global.size())));
  b.push_back(0);
  b.push_back(0);
  if (!global.empty()) PutTable(b, global);
}

inline void GifControl(Bytes& b, bool transparent, std::uint8_t index) {
  const std::uint8_t ext[] = {0x21, 0xF9, 4, std::uint8_t(transparent ? 1 : 0), 0, 0, index, 0};
  b.insert(b.end(), ext, ext + sizeof ext);
}

inline void GifAppExtension(Bytes& b) {
  const char* app = "NETSCAPE2.0";
  b.push_back(0x21);
  b.push_back(0xFF);
  b.push_back(11);
  b.insert(b.end(), app, app + 11);
  // One sub-block of 3 bytes: the number 1, then a loop count of 0, which means repeat forever.
  // The last 0 ends the extension.
  const std::uint8_t loop[] = {3, 1, 0, 0, 0};
  b.insert(b.end(), loop, loop + sizeof loop);
}

inline void GifComment(Bytes& b, const char* text) {
  b.push_back(0x21);
  b.push_back(0xFE);
  std::size_t n = 0;
  while (text[n]) ++n;
  // The text goes into one sub-block, so it must not be longer than 255 bytes.
  b.push_back(std::uint8_t(n));
  b.insert(b.end(), text, text + n);
  b.push_back(0);
}

// `indices` are top-down rows of w × h; an interlaced image stores them in its four passes.
inline void GifImage(Bytes& b, int left, int top, int w, int h, const std::vector<std::uint8_t>& indices,
                     const std::vector<Rgb>& local = {}, bool interlaced = false, int minCodeSize = 0) {
  b.push_back(0x2C);
  Put16(b, unsigned(left));
  Put16(b, unsigned(top));
  Put16(b, unsigned(w));
  Put16(b, unsigned(h));
  std::uint8_t packed = interlaced ? 0x40 : 0;
  if (!local.empty()) packed |= std::uint8_t(0x80 | TableExponent(local.size()));
  b.push_back(packed);
  if (!local.empty()) PutTable(b, local);
  std::vector<std::uint8_t> order;
  if (!interlaced) {
    order = indices;
  } else {
    // The passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from
    // 1. Five rows are stored as 0, 4, 2, 1, 3.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
      for (int y = start[p]; y < h; y += step[p])
        order.insert(order.end(), indices.begin() + long(y) * w, indices.begin() + long(y + 1) * w);
  }
  if (minCodeSize == 0) {
    int maxIndex = 0;
    for (auto v : indices) maxIndex = std::max<int>(maxIndex, v);
    // GIF allows no code size below 2, even for two colours. Above that it must cover the largest
    // index: 5 needs 3 bits. A caller's non-zero value is taken as it is.
    minCodeSize = 2;
    while ((1 << minCodeSize) <= maxIndex) ++minCodeSize;
  }
  Bytes data = LzwSubBlocks(order, minCodeSize);
  b.insert(b.end(), data.begin(), data.end());
}

inline void GifTrailer(Bytes& b) { b.push_back(0x3B); }

// ---- ICO / CUR ----

struct IcoEntryFixture {
  std::uint8_t width = 0, height = 0;
  std::uint16_t dirBitCount = 0;
  Bytes data;
  // Directory fields written as given instead of computed (hostile files).
  bool rawSizeOffset = false;
  std::uint32_t bytesInRes = 0, offset = 0;
};

inline Bytes BuildIco(const std::vector<IcoEntryFixture>& entries, std::uint16_t type = 1) {
  Bytes b;
  Put16(b, 0);
  Put16(b, type);
  Put16(b, unsigned(entries.size()));
  // The first data follows the 6-byte header and 16 bytes for each entry, so two entries put it at
  // 38.
  std::uint32_t offset = std::uint32_t(6 + 16 * entries.size());
  for (const auto& e : entries) {
    b.push_back(e.width);
    b.push_back(e.height);
    b.push_back(0);
    b.push_back(0);
    Put16(b, 1);
    Put16(b, e.dirBitCount);
    Put32(b, e.rawSizeOffset ? e.bytesInRes : std::uint32_t(e.data.size()));
    Put32(b, e.rawSizeOffset ? e.offset : offset);
    // Moves on by the real data size even when raw fields were written, so the computed offsets of
    // later entries stay right.
    offset += std::uint32_t(e.data.size());
  }
  for (const auto& e : entries) b.insert(b.end(), e.data.begin(), e.data.end());
  return b;
}

// Rows are padded to a multiple of 4 bytes: 9 pixels of 4 bits are 36 bits and take 8 bytes.
inline std::size_t RowBytes(int w, int bpp) { return std::size_t((w * bpp + 31) / 32) * 4; }

// A bitmap entry: 40-byte header (height counting colour and mask rows), palette, colour rows
// and AND rows, bottom row first. `pixel(x, y)` with y counted from the bottom gives the
// palette index (depth ≤ 8) or the packed value (16: 5-5-5, 24: BGR, 32: BGRA); `mask(x, y)`.
template <class Pixel, class Mask>
Bytes BitmapEntry(int w, int h, int bpp, const std::vector<std::array<std::uint8_t, 4>>& palette,
                  Pixel pixel, Mask mask, bool withMask = true, std::uint16_t headerBitCount = 0xFFFF) {
  Bytes b;
  Put32(b, 40);
  Put32(b, std::uint32_t(w));
  Put32(b, std::uint32_t(2 * h));
  Put16(b, 1);
  // The value 0xFFFF means "same as bpp", so it cannot be passed as a false bit count; a test has
  // to patch the bytes for that.
  Put16(b, headerBitCount == 0xFFFF ? unsigned(bpp) : headerBitCount);
  // These 24 bytes complete the 40 of the header. Compression is among them, and 0 means
  // uncompressed.
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  if (bpp <= 8) {
    for (int i = 0; i < (1 << bpp); ++i) {
      auto c = i < int(palette.size()) ? palette[std::size_t(i)] : std::array<std::uint8_t, 4>{0, 0, 0, 0};
      b.insert(b.end(), c.begin(), c.end());
    }
  }
  const std::size_t row = RowBytes(w, bpp);
  for (int y = 0; y < h; ++y) {
    Bytes r(row, 0);
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = pixel(x, y);
      if (bpp <= 8) {
        int perByte = 8 / bpp;
        // The leftmost pixel takes the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0.
        // An index too large for the depth would spill into the pixels before it in the same byte.
        r[std::size_t(x / perByte)] |= std::uint8_t(v << (8 - bpp * (x % perByte + 1)));
      } else {
        for (int k = 0; k < bpp / 8; ++k) r[std::size_t(x * (bpp / 8) + k)] = std::uint8_t(v >> (8 * k));
      }
    }
    b.insert(b.end(), r.begin(), r.end());
  }
  if (withMask) {
    // Mask rows have their own padding, whatever the colour depth: 16 pixels take 4 bytes.
    const std::size_t mrow = RowBytes(w, 1);
    for (int y = 0; y < h; ++y) {
      Bytes r(mrow, 0);
      for (int x = 0; x < w; ++x)
        if (mask(x, y)) r[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
      b.insert(b.end(), r.begin(), r.end());
    }
  }
  return b;
}

}  // namespace melodeck::test
