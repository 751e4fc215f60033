#pragma once

// A test-side PNG writer, independent of the decoder: samples in, file bytes out, with a
// chosen filter per row, Adam7, and chunks as the test lays them out; plus the expected
// premultiplied pixels computed straight from the samples.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image_fixtures.h"

namespace melodeck::test {

using PngBytes = std::vector<std::uint8_t>;

struct PngChunk {
  std::string type;
  PngBytes data;
  bool badCrc = false;
  bool zeroCrc = false;
};

inline PngBytes PngSignature() { return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }

inline PngBytes ChunkBytes(const PngChunk& c) {
  PngBytes out;
  PutBE32(out, std::uint32_t(c.data.size()));
  PngBytes typeAndData(c.type.begin(), c.type.end());
  typeAndData.insert(typeAndData.end(), c.data.begin(), c.data.end());
  out.insert(out.end(), typeAndData.begin(), typeAndData.end());
  std::uint32_t crc = std::uint32_t(crc32(0, typeAndData.data(), uInt(typeAndData.size())));
  if (c.badCrc) crc ^= 0x00010000;
  if (c.zeroCrc) crc = 0;
  PutBE32(out, crc);
  return out;
}

inline PngBytes FileOf(const std::vector<PngChunk>& chunks) {
  PngBytes out = PngSignature();
  for (const auto& c : chunks) {
    const PngBytes b = ChunkBytes(c);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

inline PngBytes IhdrData(std::uint32_t w, std::uint32_t h, int depth, int type, int interlace = 0,
                         int compression = 0, int filter = 0) {
  PngBytes d;
  PutBE32(d, w);
  PutBE32(d, h);
  for (int v : {depth, type, compression, filter, interlace}) d.push_back(std::uint8_t(v));
  return d;
}

inline int Channels(int type) { return type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : 4; }

// A picture as samples: Channels(type) samples a pixel, rows top first, each sample at the
// image's bit depth.
struct PngPicture {
  int width = 0, height = 0, type = 6, depth = 8;
  bool interlaced = false;
  std::vector<std::uint16_t> samples;
  PngBytes palette;  // PLTE data, written when not empty
  PngBytes trns;     // tRNS data, written when not empty
  int filter = 0;    // 0-4 for every row, 5 for each row in turn, 6 for an unknown filter byte 5
  std::uint16_t Sample(int x, int y, int c) const { return samples[(std::size_t(y) * width + x) * Channels(type) + c]; }
};

inline int WriterPaeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  if (pb <= pc) return b;
  return c;
}

// The filtered scanlines of one pass, appended to `out`.
inline void WritePass(const PngPicture& p, int x0, int y0, int dx, int dy, PngBytes& out, int& rowIndex) {
  const int bitsPerPixel = Channels(p.type) * p.depth;
  const int bpp = std::max(1, bitsPerPixel / 8);
  std::vector<int> cols, rows;
  for (int x = x0; x < p.width; x += dx) cols.push_back(x);
  for (int y = y0; y < p.height; y += dy) rows.push_back(y);
  if (cols.empty() || rows.empty()) return;
  const std::size_t rowBytes = (std::size_t(bitsPerPixel) * cols.size() + 7) / 8;
  PngBytes prior(rowBytes, 0);
  for (int y : rows) {
    PngBytes raw(rowBytes, 0);
    std::size_t bit = 0;
    for (int x : cols)
      for (int c = 0; c < Channels(p.type); ++c) {
        const unsigned v = p.Sample(x, y, c);
        if (p.depth == 16) {
          raw[bit / 8] = std::uint8_t(v >> 8);
          raw[bit / 8 + 1] = std::uint8_t(v);
        } else if (p.depth == 8) {
          raw[bit / 8] = std::uint8_t(v);
        } else {
          raw[bit / 8] |= std::uint8_t(v << (8 - p.depth - bit % 8));
        }
        bit += std::size_t(p.depth);
      }
    int f = p.filter == 5 ? rowIndex % 5 : p.filter;
    PngBytes line{std::uint8_t(f == 6 ? 5 : f)};
    if (f == 6) f = 0;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= std::size_t(bpp) ? raw[i - bpp] : 0;
      const int b = prior[i];
      const int c = i >= std::size_t(bpp) ? prior[i - bpp] : 0;
      const int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : WriterPaeth(a, b, c);
      line.push_back(std::uint8_t(raw[i] - pred));
    }
    out.insert(out.end(), line.begin(), line.end());
    prior = raw;
    ++rowIndex;
  }
}

inline PngBytes Scanlines(const PngPicture& p) {
  PngBytes out;
  int rowIndex = 0;
  if (!p.interlaced) {
    WritePass(p, 0, 0, 1, 1, out, rowIndex);
  } else {
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0; pass < 7; ++pass) WritePass(p, x0[pass], y0[pass], dx[pass], dy[pass], out, rowIndex);
  }
  return out;
}

inline PngBytes Compress(const PngBytes& raw, int level = 6) {
  uLongf n = compressBound(uLong(raw.size()));
  PngBytes out(n);
  compress2(out.data(), &n, raw.data(), uLong(raw.size()), level);
  out.resize(n);
  return out;
}

// The chunks of a plain file for the picture: IHDR, PLTE, tRNS, IDAT split into pieces of
// `idatPiece` bytes (0: one chunk), IEND.
inline std::vector<PngChunk> ChunksOf(const PngPicture& p, std::size_t idatPiece = 0) {
  std::vector<PngChunk> chunks{{"IHDR", IhdrData(std::uint32_t(p.width), std::uint32_t(p.height), p.depth, p.type,
                                                 p.interlaced ? 1 : 0)}};
  if (!p.palette.empty()) chunks.push_back({"PLTE", p.palette});
  if (!p.trns.empty()) chunks.push_back({"tRNS", p.trns});
  const PngBytes z = Compress(Scanlines(p));
  if (idatPiece == 0) idatPiece = z.size();
  for (std::size_t i = 0; i < z.size(); i += idatPiece)
    chunks.push_back({"IDAT", PngBytes(z.begin() + std::ptrdiff_t(i),
                                       z.begin() + std::ptrdiff_t(std::min(z.size(), i + idatPiece)))});
  chunks.push_back({"IEND", {}});
  return chunks;
}

inline PngBytes WritePng(const PngPicture& p, std::size_t idatPiece = 0) { return FileOf(ChunksOf(p, idatPiece)); }

// Expected pixels, top row first, as 0xAARRGGBB: colours from the samples (the high byte of
// 16-bit ones, grey levels spread over 0-255), alpha from the alpha sample, the palette's
// tRNS entry or the colour key (the full samples), each colour times alpha / 255 truncated.
// With `premultiplied` false the colours are given as they are, whatever the alpha.
inline std::vector<std::uint32_t> ExpectedPixels(const PngPicture& p, bool premultiplied = true) {
  std::vector<std::uint32_t> px;
  const auto key = [&](int i) { return unsigned(p.trns[2 * i] << 8 | p.trns[2 * i + 1]); };
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      unsigned r = 0, g = 0, b = 0, a = 255;
      const auto level = [&](unsigned v) { return p.depth == 16 ? v >> 8 : v * 255 / ((1u << p.depth) - 1); };
      switch (p.type) {
        case 0: {
          const unsigned v = p.Sample(x, y, 0);
          r = g = b = level(v);
          if (p.trns.size() >= 2 && v == key(0)) a = 0;
          break;
        }
        case 2: {
          const unsigned sr = p.Sample(x, y, 0), sg = p.Sample(x, y, 1), sb = p.Sample(x, y, 2);
          r = level(sr), g = level(sg), b = level(sb);
          if (p.trns.size() >= 6 && sr == key(0) && sg == key(1) && sb == key(2)) a = 0;
          break;
        }
        case 3: {
          const unsigned i = p.Sample(x, y, 0);
          r = p.palette.at(3 * i), g = p.palette.at(3 * i + 1), b = p.palette.at(3 * i + 2);
          if (i < p.trns.size()) a = p.trns[i];
          break;
        }
        case 4:
          r = g = b = level(p.Sample(x, y, 0));
          a = level(p.Sample(x, y, 1));
          break;
        case 6:
          r = level(p.Sample(x, y, 0)), g = level(p.Sample(x, y, 1)), b = level(p.Sample(x, y, 2));
          a = level(p.Sample(x, y, 3));
          break;
      }
      if (!premultiplied) {
        px.push_back(a << 24 | r << 16 | g << 8 | b);
      } else if (a == 0) {
        px.push_back(0);
      } else {
        px.push_back(a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255));
      }
    }
  return px;
}

}  // namespace melodeck::test
