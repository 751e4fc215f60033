/*
 * Fills the host with 32-bit pixels by one of two routes. Uncompressed 32-bit bitmaps whose rows
 * fit the data are copied straight in; other input goes through ArrayToPicture and
 * ConvertstdPicTo32bpp. Both routes store rows bottom first, then run AnalyzeAlphaChannel over the
 * host's own buffer, so InitializeDIB and the row copy must come before it.
 */
#include "imaging/bmp_parser.h"

#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"

#include <cstring>

namespace melodeck {
namespace {

constexpr std::uint16_t kBitmapSignature = 0x4D42;  // "BM"

// The mask reaches each pixel's fourth byte because a little-endian machine keeps that byte in the
// word's top eight bits.
void SetAllAlphaOpaque(std::uint8_t* pixels, std::size_t count) {
  auto* p = reinterpret_cast<std::uint32_t*>(pixels);
  for (std::size_t i = 0; i < count; ++i) p[i] |= 0xFF000000u;
}

// Image rows (top row first) into the host (bottom row first).
void CopyRowsFlipped(const QImage& image, cAlphaImage& host) {
  const int rows = host.Height();
  const std::size_t line = static_cast<std::size_t>(host.ScanWidth());
  for (int r = 0; r < rows; ++r)
    std::memcpy(host.BitsPointer() + line * static_cast<std::size_t>(r), image.constScanLine(rows - 1 - r), line);
}

}  // namespace

std::unique_ptr<ImageDecoder> NewBmpDecoder() { return std::make_unique<cBMPparser>(); }

bool cBMPparser::LoadStream(ByteView bytes, cAlphaImage& cHost, DecodeRequest&) {
  // Input shorter than two bytes reads as nothing, which never equals the signature, so it counts
  // as not a bitmap.
  const bool isBitmap = bytes.U16LE(0) == kBitmapSignature;
  int bitCount = 0;
  if (isBitmap) {
    const auto bpp = bytes.U16LE(28);
    const auto width = bytes.I32LE(18);
    const auto height = bytes.I32LE(22);
    const auto offset = bytes.I32LE(10);
    const auto compression = bytes.U32LE(30);
    if (bpp && width && height && offset && compression) {
      bitCount = *bpp;
      if (*width < 1 || *height == 0) return false;
      // Widened before negating, since -2147483648 has no positive counterpart in 32 bits.
      const std::int64_t rows = *height < 0 ? -static_cast<std::int64_t>(*height) : *height;
      // The rows must lie wholly inside the data, after a pixel-data offset that does.
      std::int64_t spare = -1;
      // ScanlineBytes takes an 8-bit depth, so a larger one must be stopped before the cast cuts
      // it. A 10 x 10 bitmap at 32 bits with offset 54 needs 54 + 40 * 10 = 454 bytes; exactly
      // that many leaves spare at 0, which still passes.
      if (*bpp <= 255 && *offset >= 0) {
        if (auto line = ScanlineBytes(static_cast<std::uint8_t>(*bpp), *width))
          spare = bytes.size() - (std::int64_t{*offset} + std::int64_t{*line} * rows);
      }
      if (spare >= 0 && *bpp == 32 && *compression == 0) {
        if (!cHost.InitializeDIB(*width, static_cast<int>(rows))) return false;
        const std::size_t line = static_cast<std::size_t>(cHost.ScanWidth());
        const std::uint8_t* data = bytes.data() + *offset;
        if (*height > 0) {
          std::memcpy(cHost.BitsPointer(), data, line * static_cast<std::size_t>(rows));
        } else {
          // A negative height means the file holds its top row first, so the rows are reversed to
          // match the host.
          for (std::int64_t y = 0; y < rows; ++y)
            std::memcpy(cHost.BitsPointer() + line * static_cast<std::size_t>(y),
                        data + line * static_cast<std::size_t>(rows - 1 - y), line);
        }
        bool alphaFound = false;
        int kind = 0;
        AnalyzeAlphaChannel(cHost.BitsPointer(), cHost.Width(), cHost.Height(), true, alphaFound, kind);
        cHost.SetAlpha(alphaFound);
        cHost.SetImageType(kind);
        return true;
      }
    }
  }
  // Everything else goes to the system picture loader.
  if (cHost.Handle() != 0) return false;
  std::optional<QImage> picture = ArrayToPicture(bytes, 0, bytes.size());
  if (!picture) return false;
  // A bitmap whose header was cut short also passes 0 here, so the picture's own alpha channel
  // decides the depth.
  return ConvertstdPicTo32bpp(picture, cHost, isBitmap ? bitCount : 0);
}

bool cBMPparser::ConvertstdPicTo32bpp(const std::optional<QImage>& stdPic, cAlphaImage& cHost, int bitCount) {
  if (!stdPic || stdPic->isNull()) return false;
  if (bitCount == 0) bitCount = stdPic->hasAlphaChannel() ? 32 : 24;
  // Straight alpha for 32-bit pictures, so that the analysis sees what the picture holds.
  const QImage image = stdPic->convertToFormat(bitCount == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull() || !cHost.InitializeDIB(image.width(), image.height())) {
    cHost.DestroyDIB();
    return false;
  }
  CopyRowsFlipped(image, cHost);
  bool alphaFound = false;
  if (bitCount == 32) {
    int kind = 0;
    AnalyzeAlphaChannel(cHost.BitsPointer(), cHost.Width(), cHost.Height(), true, alphaFound, kind);
    cHost.SetImageType(kind);
  } else {
    // Kind -1 skips the analysis and just fills the alpha bytes with 255; alphaFound stays false
    // for these depths.
    int kind = -1;
    bool scratch = false;
    cHost.SetImageType(1);
    AnalyzeAlphaChannel(cHost.BitsPointer(), cHost.Width(), cHost.Height(), true, scratch, kind);
  }
  cHost.SetAlpha(alphaFound);
  return true;
}

void cBMPparser::AnalyzeAlphaChannel(std::uint8_t* pixels, int width, int height, bool premultiply,
                                     bool& alphaFound, int& kind) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  bool found = false;
  if (kind != -1) {
    // State 0: all pixels so far could be premultiplied. State 1: a colour under zero alpha was
    // seen, which is straight alpha unless every alpha turns out to be 0. State 2: straight alpha
    // is certain, so the scan stops.
    int state = 0;
    std::size_t zeros = 0;
    const std::uint8_t* p = pixels;
    for (std::size_t i = 0; i < count && state != 2; ++i, p += 4) {
      const std::uint8_t a = p[3];
      if (a == 0) {
        if (state == 0 && (p[0] | p[1] | p[2]) != 0) state = 1;
        ++zeros;
      } else if (a == 255) {
        if (state == 1) state = 2;
      } else if (state == 1 || p[0] > a || p[1] > a || p[2] > a) {
        state = 2;
      }
    }
    // Stopping early cannot upset this test, because state 2 is entered only on a pixel with
    // nonzero alpha. State 1 left over with some nonzero alpha falls through to kind 6.
    if (zeros == count) {
      kind = 1;
    } else if (state == 0) {
      kind = 7;
      found = true;
    } else {
      kind = 6;
      found = true;
      if (premultiply) {
        auto* q = reinterpret_cast<std::uint32_t*>(pixels);
        for (std::size_t i = 0; i < count; ++i) {
          const std::uint32_t v = q[i];
          const std::uint32_t a = v >> 24;
          if (a == 255) continue;
          if (a == 0) {
            q[i] = 0;
            continue;
          }
          // Integer division drops the fraction: colour 200 at alpha 128 gives 25600 / 255 = 100.
          // The result never exceeds alpha, as premultiplied pixels require.
          const std::uint32_t b = (v & 0xFF) * a / 255;
          const std::uint32_t g = ((v >> 8) & 0xFF) * a / 255;
          const std::uint32_t r = ((v >> 16) & 0xFF) * a / 255;
          q[i] = b | g << 8 | r << 16 | a << 24;
        }
      }
    }
  }
  // Reached with kind -1 or when every alpha was 0.
  if (!found && premultiply) SetAllAlphaOpaque(pixels, count);
  alphaFound = found;
}

}  // namespace melodeck
