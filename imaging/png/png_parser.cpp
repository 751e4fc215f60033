#include "imaging/png/png_parser.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace melodeck {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

constexpr std::uint32_t Tag(const char (&name)[5]) {
  return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
         std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}
constexpr std::uint32_t kIHDR = Tag("IHDR");
constexpr std::uint32_t kPLTE = Tag("PLTE");
constexpr std::uint32_t kTRNS = Tag("tRNS");
constexpr std::uint32_t kIDAT = Tag("IDAT");
constexpr std::uint32_t kIEND = Tag("IEND");

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t BigEndian16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

constexpr std::int64_t kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

}  // namespace

bool cPNGparser::LoadStream(std::span<const std::uint8_t> inStream, PngHost& cHost, std::int64_t streamOffset,
                            std::int64_t streamLength) {
  const auto size = std::int64_t(inStream.size());
  if (streamOffset < 0 || streamOffset >= size || streamLength <= 0) return false;
  streamLength = std::min(streamLength, size - streamOffset);
  host_ = &cHost;
  bool result;
  try {
    result = ParsePNG(inStream.subspan(std::size_t(streamOffset), std::size_t(streamLength)));
  } catch (const std::bad_alloc&) {
    cHost.DestroyDIB();
    result = true;
  }
  host_ = nullptr;
  return result;
}

bool cPNGparser::ValidateSignature(std::span<const std::uint8_t> data) {
  return data.size() >= 8 && std::memcmp(data.data(), kSignature, 8) == 0;
}

bool cPNGparser::ParsePNG(std::span<const std::uint8_t> data) {
  if (!ValidateSignature(data)) return false;
  testCrc_ = CurrentPngCaps().zlibCrc32;

  // The walk: length, type, data, CRC. A chunk that does not fit (so also data that end
  // before IEND) or a critical chunk out of its place stops it with no image.
  std::vector<std::span<const std::uint8_t>> idat;
  std::int64_t idatBytes = 0;
  bool error = false;
  const auto size = std::int64_t(data.size());
  for (std::int64_t p = 8;;) {
    if (size - p < 12) {
      error = true;
      break;
    }
    const std::uint32_t n = BigEndian32(data.data() + p);
    if (n > 0x7FFFFFFFu || std::int64_t(n) > size - p - 12) {
      error = true;
      break;
    }
    const Chunk chunk{BigEndian32(data.data() + p + 4), data.subspan(std::size_t(p + 8), n),
                      BigEndian32(data.data() + p + 8 + n)};
    p += 12 + std::int64_t(n);
    if (chunk.type == kIEND) break;
    if (n == 0) continue;
    if (chunk.type == kIHDR) {
      error = seenIHDR_ || !ParseIHDR(chunk);
      seenIHDR_ = true;
    } else if (chunk.type == kPLTE) {
      error = !ParsePLTE(chunk);
    } else if (chunk.type == kTRNS) {
      error = !ParseTRNS(chunk);
    } else if (chunk.type == kIDAT) {
      error = !seenIHDR_ || !CrcMatches(chunk);
      seenIDAT_ = true;
      idat.push_back(chunk.data);
      idatBytes += n;
    }
    if (error) break;
  }
  if (error || idatBytes == 0) return true;

  if (idat.size() == 1) {
    DecodeImageData(idat.front());
  } else {
    std::vector<std::uint8_t> joined;
    joined.reserve(std::size_t(idatBytes));
    for (const auto& part : idat) joined.insert(joined.end(), part.begin(), part.end());
    DecodeImageData(joined);
  }
  return true;
}

// Tested only when zlib offers crc32 and the stored CRC is not 0.
bool cPNGparser::CrcMatches(const Chunk& chunk) const {
  if (!testCrc_ || chunk.storedCrc == 0) return true;
  std::uint8_t type[4] = {std::uint8_t(chunk.type >> 24), std::uint8_t(chunk.type >> 16),
                          std::uint8_t(chunk.type >> 8), std::uint8_t(chunk.type)};
  uLong crc = crc32(0, type, 4);
  crc = crc32(crc, chunk.data.data(), uInt(chunk.data.size()));
  return crc == chunk.storedCrc;
}

bool cPNGparser::ParseIHDR(const Chunk& chunk) {
  const std::uint8_t* d = chunk.data.data();
  if (chunk.data.size() < 13 || !CrcMatches(chunk)) return false;
  const auto width = std::int32_t(BigEndian32(d));
  const auto height = std::int32_t(BigEndian32(d + 4));
  bitDepth_ = d[8];
  colourType_ = d[9];
  interlace_ = d[12];
  if (width < 1 || height < 1 || d[10] != 0 || d[11] != 0 || interlace_ > 1) return false;
  if (width > kMaxSide || height > kMaxSide || std::int64_t(width) * height > kMaxPixels) return false;
  Width = width;
  Height = height;

  // Only the pairs of colour type and bit depth that PNG allows.
  const int d8 = bitDepth_ / 8;
  switch (colourType_) {
    case 0:
      if (bitDepth_ != 1 && bitDepth_ != 2 && bitDepth_ != 4 && bitDepth_ != 8 && bitDepth_ != 16) return false;
      bitsPerPixel_ = bitDepth_;
      filterDistance_ = bitDepth_ < 8 ? 1 : d8;
      break;
    case 3:
      if (bitDepth_ != 1 && bitDepth_ != 2 && bitDepth_ != 4 && bitDepth_ != 8) return false;
      bitsPerPixel_ = bitDepth_;
      filterDistance_ = 1;
      break;
    case 2:
    case 4:
    case 6: {
      if (bitDepth_ != 8 && bitDepth_ != 16) return false;
      const int channels = colourType_ == 2 ? 3 : colourType_ == 4 ? 2 : 4;
      bitsPerPixel_ = channels * bitDepth_;
      filterDistance_ = channels * d8;
      break;
    }
    default:
      return false;
  }
  expectedSize_ = GetUncompressedSize();
  return expectedSize_ != 0;
}

// Ignored for grey images. A palette after tRNS or IDAT, a second one, or one with more
// entries than the bit depth can index gives no image.
bool cPNGparser::ParsePLTE(const Chunk& chunk) {
  if (!seenIHDR_) return false;
  if (colourType_ == 0 || colourType_ == 4) return true;
  if (seenPLTE_ || seenTRNS_ || seenIDAT_ || !CrcMatches(chunk)) return false;
  const std::size_t n = chunk.data.size();
  const std::size_t entries = n / 3;
  if (n % 3 != 0 || entries > 256 || (colourType_ == 3 && entries > (1u << bitDepth_))) return false;
  palette_.assign(chunk.data.begin(), chunk.data.end());
  seenPLTE_ = true;
  return true;
}

// Ignored for images with an alpha channel, and when its CRC does not match. A tRNS after
// IDAT, a second one, or one with more entries than the palette gives no image.
bool cPNGparser::ParseTRNS(const Chunk& chunk) {
  if (!seenIHDR_) return false;
  if (colourType_ == 4 || colourType_ == 6) return true;
  if (seenTRNS_ || seenIDAT_) return false;
  if (!CrcMatches(chunk)) return true;
  const std::size_t n = chunk.data.size();
  const std::uint8_t* d = chunk.data.data();
  if (colourType_ == 3) {
    const std::size_t entries = seenPLTE_ ? palette_.size() / 3 : std::size_t(1) << bitDepth_;
    if (n > entries) return false;
  }
  seenTRNS_ = true;
  trnsRead_ = true;
  transparency_.assign(chunk.data.begin(), chunk.data.end());
  if (colourType_ == 3) {
    transparency_.resize(256, 255);
  } else if (colourType_ == 0 && n >= 2) {
    colourKey_[0] = BigEndian16(d);
    hasColourKey_ = true;
  } else if (colourType_ == 2 && n >= 6) {
    colourKey_[0] = BigEndian16(d);
    colourKey_[1] = BigEndian16(d + 2);
    colourKey_[2] = BigEndian16(d + 4);
    hasColourKey_ = true;
  }
  return true;
}

}  // namespace melodeck
