#pragma once

#include "imaging/image_decoder.h"

#include <cstdint>

namespace melodeck {

class cAlphaImage;

// What the block walk found of the first image of a GIF.
struct GifFirstImage {
  int width = 0;
  int height = 0;
  bool interlaced = false;
  std::int64_t tablePos = 0;  // colour table the image uses (3 bytes an entry)
  int entries = 0;            // entries of that table
  int transparentIndex = -1;  // -1: opaque
  std::int64_t codeSizePos = 0;  // LZW minimum code size byte, the sub-blocks follow
  std::int64_t lzwBytes = 0;     // bytes of those sub-blocks, length bytes included
};

enum class GifWalk {
  NotGif,  // not a GIF this decoder can use: the load chain goes on
  Broken,  // a GIF, but truncated or unusable: the load fails
  Found,
};

// cGIFparser: the first image of a GIF into 32-bit premultiplied rows. It decodes the LZW data
// itself (no one-image GIF is rebuilt for another loader), so colour indices are exact and
// every read is bounded by the bytes given.
class cGIFparser : public ImageDecoder {
 public:
  // True when the bytes are a GIF and were dealt with: the host then holds the first image
  // (ImageType 9, `alpha` when the image has a transparent index), or is empty after a
  // failure part-way or for an image larger than its data could ever fill. False when they
  // are not a GIF this decoder can use.
  bool LoadStream(ByteView inStream, cAlphaImage& cHost, DecodeRequest& request) override;

  // The block walk up to the first image: signature, global table, extensions (the last
  // graphic control extension before the image decides the transparency), image descriptor.
  static GifWalk ParseGIF(ByteView data, GifFirstImage* image);

  // Moves `pos` past a sub-block chain; false when the chain runs past the data.
  static bool SkipSubBlocks(ByteView data, std::int64_t* pos);

  // The most pixels that `lzwBytes` of LZW data of the minimum code size can give; 0 for a
  // minimum code size outside 2..11.
  static std::int64_t MostPixels(int minCodeSize, std::int64_t lzwBytes);

  // Decodes the image's LZW data into `bits`: width × height pixels, blue, green, red, alpha,
  // bottom row first (the host's layout). The transparent index is 0,0,0,0, other pixels take
  // their table colour with alpha 255, an index outside the table is opaque black; pixels the
  // data stop short of take index 0. False for a minimum code size outside 2..11.
  static bool DecodeGIFImage(ByteView data, const GifFirstImage& image,
                             std::uint8_t* bits);
};

}  // namespace melodeck
