#pragma once

#include "imaging/image_decoder.h"

#include <QImage>

#include <cstdint>
#include <optional>

namespace melodeck {

// The last decoder of the chain: decodes 32-bit uncompressed "BM" bitmaps itself and hands
// everything else (other depths, compressed bitmaps, JPEG, GIF, ICO) to the system picture
// loader. Metafiles have no loader here and fail.
class cBMPparser : public ImageDecoder {
 public:
  bool LoadStream(ByteView bytes, cAlphaImage& cHost, DecodeRequest& request) override;

  // Puts a picture of the system picture loader into the host. `bitCount` is the depth the
  // caller knows (0: none; the picture's own then counts: 32 with an alpha channel, else 24).
  // 32-bit pictures are judged by AnalyzeAlphaChannel, all others become opaque (ImageType 1).
  // False when there is no picture or the host's bitmap cannot be made.
  static bool ConvertstdPicTo32bpp(const std::optional<QImage>& stdPic, cAlphaImage& cHost, int bitCount);

  // Judges the fourth bytes of `width` x `height` pixels (rows in memory order): all 0 means
  // no alpha (kind 1, alpha bytes set to 255 when `premultiply`); colours never above their
  // alpha mean premultiplied alpha (kind 7); otherwise straight alpha (kind 6, premultiplied
  // with truncation when `premultiply`). Entering with kind -1 only sets the alpha bytes to
  // 255 (with `premultiply`) and leaves kind alone.
  static void AnalyzeAlphaChannel(std::uint8_t* pixels, int width, int height, bool premultiply, bool& alphaFound,
                                  int& kind);
};

}  // namespace melodeck
