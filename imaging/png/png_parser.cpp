/*
 * Decodes PNG bytes into the host bitmap by offering them to GDI+ first and, when that fails,
 * walking the chunks itself. The walk checks IHDR, keeps the palette and transparency tables, and
 * collects views of the IDAT data. Only when it reaches IEND without an error, and has image data,
 * does the compressed stream go to DecodeImageData. The chunk handlers share the header fields and
 * the seen flags, which enforce the order for images that use them: IHDR, then PLTE, tRNS and
 * IDAT.
 */
#include "imaging/png/png_parser.h"

#include <zlib.h>

#include <cstring>
#include <new>

#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "imaging/gdiplus_bridge.h"
#include "platform/picture/image_limits.h"

namespace melodeck {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Packs the four letters with the first in the top byte, as U32BE reads them, so a chunk type
// compares as one number: IHDR becomes 0x49484452.
constexpr std::uint32_t Tag(const char (&name)[5]) {
  return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
         std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}
constexpr std::uint32_t kIHDR = Tag("IHDR");
constexpr std::uint32_t kPLTE = Tag("PLTE");
constexpr std::uint32_t kTRNS = Tag("tRNS");
constexpr std::uint32_t kIDAT = Tag("IDAT");
constexpr std::uint32_t kIEND = Tag("IEND");

}  // namespace

// Each load needs a fresh object: the seen flags are never reset, so a second walk would stop at
// its IHDR.
std::unique_ptr<ImageDecoder> NewPngDecoder() { return std::make_unique<cPNGparser>(); }

bool cPNGparser::LoadStream(ByteView bytes, cAlphaImage& cHost, DecodeRequest&) {
  return LoadStream(bytes, cHost, 0, bytes.size());
}

bool cPNGparser::LoadStream(ByteView inStream, cAlphaImage& cHost, std::int64_t streamOffset,
                            std::int64_t streamLength) {
  host_ = &cHost;
  bool result;
  try {
    result = ParsePNG(inStream.Sub(streamOffset, streamLength));
  } catch (const std::bad_alloc&) {
    // Running out of memory drops any half-made image. The answer is still true, because ParsePNG
    // tests the signature before it allocates.
    cHost.DestroyDIB();
    result = true;
  }
  host_ = nullptr;
  return result;
}

bool cPNGparser::ValidateSignature(ByteView data) {
  return data.Has(0, 8) && std::memcmp(data.data(), kSignature, 8) == 0;
}

bool cPNGparser::ParsePNG(ByteView data) {
  if (!ValidateSignature(data)) return false;
  if (cGDIPlus().LoadImageGDIplus(QString(), data, *host_)) {
    Width = host_->Width();
    Height = host_->Height();
    return true;
  }
  testCrc_ = CurrentImagingCaps().zlibCrc32;

  // The walk: length, type, data, CRC. A chunk that does not fit (so also data that end
  // before IEND) or a critical chunk out of its place stops it with no image.
  std::vector<ByteView> idat;
  std::int64_t idatBytes = 0;
  bool error = false;
  ByteReader walk(data, 8);
  for (;;) {
    const std::uint32_t n = walk.U32BE();
    const std::uint32_t type = walk.U32BE();
    const ByteView body = n <= 0x7FFFFFFFu ? walk.Bytes(n) : ByteView();
    const Chunk chunk{type, body, walk.U32BE()};
    if (!walk.ok() || n > 0x7FFFFFFFu) {
      error = true;
      break;
    }
    // Tested before the skip of empty chunks, since IEND normally has no data. If it were skipped,
    // the walk would run off the end and give no image.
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

  // A single IDAT is decoded in place. Several hold one compressed stream cut at arbitrary points,
  // so they are joined in file order first.
  if (idat.size() == 1) {
    DecodeImageData(idat.front());
  } else {
    std::vector<std::uint8_t> joined;
    joined.reserve(std::size_t(idatBytes));
    for (const ByteView& part : idat) joined.insert(joined.end(), part.data(), part.data() + part.size());
    DecodeImageData(ByteView(joined.data(), std::int64_t(joined.size())));
  }
  return true;
}

// Tested only when zlib offers crc32 and the stored CRC is not 0.
bool cPNGparser::CrcMatches(const Chunk& chunk) const {
  if (!testCrc_ || chunk.storedCrc == 0) return true;
  std::uint8_t type[4] = {std::uint8_t(chunk.type >> 24), std::uint8_t(chunk.type >> 16),
                          std::uint8_t(chunk.type >> 8), std::uint8_t(chunk.type)};
  uLong crc = crc32(0, type, 4);
  // zlib's crc32 returns its start value when given a null buffer, which would throw away the sum
  // over the type.
  if (!chunk.data.empty()) crc = crc32(crc, chunk.data.data(), uInt(chunk.data.size()));
  return crc == chunk.storedCrc;
}

bool cPNGparser::ParseIHDR(const Chunk& chunk) {
  if (chunk.data.size() < 13 || !CrcMatches(chunk)) return false;
  ByteReader d(chunk.data);
  const std::int32_t width = d.I32BE();
  const std::int32_t height = d.I32BE();
  bitDepth_ = d.U8();
  colourType_ = d.U8();
  const std::uint8_t compression = d.U8();
  const std::uint8_t filter = d.U8();
  interlace_ = d.U8();
  if (width < 1 || height < 1 || compression != 0 || filter != 0 || interlace_ > 1) return false;
  if (!ImageSizeAllowed(width, height)) return false;
  Width = width;
  Height = height;

  // Only the pairs of colour type and bit depth that PNG allows.
  const int d8 = bitDepth_ / 8;
  // bitsPerPixel_ sizes the rows; filterDistance_ is the pixel size in whole bytes, at least 1.
  // RGB at 16 bits gives 48 and 6, while grey at 4 bits gives 4 and 1, because d8 is 0 there.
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
  const std::int64_t n = chunk.data.size();
  const std::int64_t entries = n / 3;
  // At bit depth 2 a palette image may have 4 entries, so 12 bytes pass and 15 do not. The other
  // colour types may have up to 256.
  if (n % 3 != 0 || entries > 256 || (colourType_ == 3 && entries > (1 << bitDepth_))) return false;
  palette_.assign(chunk.data.data(), chunk.data.data() + n);
  seenPLTE_ = true;
  return true;
}

// Ignored for images with an alpha channel, and when its CRC does not match. A tRNS after
// IDAT, a second one, or one with more entries than the palette gives no image.
bool cPNGparser::ParseTRNS(const Chunk& chunk) {
  if (!seenIHDR_) return false;
  if (colourType_ == 4 || colourType_ == 6) return true;
  if (seenTRNS_ || seenIDAT_) return false;
  // Tested after the order checks, so a misplaced tRNS still ends the walk. A skipped one leaves
  // seenTRNS_ false, and a later tRNS can take its place.
  if (!CrcMatches(chunk)) return true;
  const ByteView d = chunk.data;
  const std::int64_t n = d.size();
  if (colourType_ == 3) {
    const std::int64_t entries = seenPLTE_ ? std::int64_t(palette_.size() / 3) : 1 << bitDepth_;
    if (n > entries) return false;
  }
  seenTRNS_ = true;
  trnsRead_ = true;
  transparency_.assign(d.data(), d.data() + n);
  if (colourType_ == 3) {
    // Entries the table leaves out become opaque. Here n is at most 256, so nothing is cut off.
    transparency_.resize(256, 255);
  } else if (colourType_ == 0 && n >= 2) {
    colourKey_[0] = *d.U16BE(0);
    hasColourKey_ = true;
  } else if (colourType_ == 2 && n >= 6) {
    colourKey_[0] = *d.U16BE(0);
    colourKey_[1] = *d.U16BE(2);
    colourKey_[2] = *d.U16BE(4);
    hasColourKey_ = true;
  }
  return true;
}

}  // namespace melodeck
