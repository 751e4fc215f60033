#pragma once

#include <cstdint>
#include <vector>

#include "imaging/byte_view.h"
#include "imaging/image_decoder.h"

namespace melodeck {

// The PNG decoder of the image load chain. One object per load: nothing survives from one
// image to the next.
//
// The answer tells whether the bytes are a PNG: true as soon as the 8-byte signature
// matches, whatever follows, so a damaged PNG is never offered to the other decoders.
// Whether an image resulted shows in the host. Every read is bounds-checked and every size
// from the file is checked before anything is allocated: hostile bytes give no image, never
// a read outside the data or a hang.
//
// GDI+ decodes the bytes first when it is present; otherwise, or when it fails, the decoder
// walks the chunks itself (CRCs tested through zlib's crc32 when present) and inflates with
// zlib (to the same result as uncompress), or with the own inflater when zlib is absent or
// refuses the data.
class cPNGparser : public ImageDecoder {
 public:
  // The load chain's entry: all of `bytes`.
  bool LoadStream(ByteView bytes, cAlphaImage& cHost, DecodeRequest& request) override;

  // Decodes the `streamLength` bytes of `inStream` that begin at `streamOffset` (an icon
  // entry); a range reaching outside `inStream` is cut to it.
  bool LoadStream(ByteView inStream, cAlphaImage& cHost, std::int64_t streamOffset, std::int64_t streamLength);

 private:
  struct Chunk {
    std::uint32_t type;
    ByteView data;
    std::uint32_t storedCrc;
  };

  // Chunk walk.
  bool ParsePNG(ByteView data);
  static bool ValidateSignature(ByteView data);
  bool ParseIHDR(const Chunk& chunk);
  bool ParsePLTE(const Chunk& chunk);
  bool ParseTRNS(const Chunk& chunk);
  bool CrcMatches(const Chunk& chunk) const;

  // Reconstruction.
  std::int64_t GetUncompressedSize() const;
  bool DecodeImageData(ByteView idat);
  int DecodeWithZlib(ByteView idat);
  bool DecodeWithOwnInflater(ByteView idat);
  bool Finish();
  void BuildPalette();
  template <typename NextRow>
  int WalkRows(NextRow&& nextRow);
  bool ConvertScanline(const std::uint8_t* src, std::uint32_t* row, int pass) const;
  std::int64_t RowBytes(std::int64_t pixels) const { return (bitsPerPixel_ * pixels + 7) / 8; }

  cAlphaImage* host_ = nullptr;
  bool testCrc_ = false;
  bool seenIHDR_ = false;
  bool seenPLTE_ = false;
  bool seenTRNS_ = false;
  bool seenIDAT_ = false;

  // IHDR.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint8_t bitDepth_ = 0;
  std::uint8_t colourType_ = 0;
  std::uint8_t interlace_ = 0;
  int bitsPerPixel_ = 0;
  int filterDistance_ = 0;
  std::int64_t expectedSize_ = 0;

  // PLTE: red, green, blue per entry.
  std::vector<std::uint8_t> palette_;
  // tRNS: the table as stored (for palette images extended to 256 entries of 255), and for
  // grey and RGB images the colour key as full 16-bit samples.
  std::vector<std::uint8_t> transparency_;
  bool trnsRead_ = false;
  bool hasColourKey_ = false;
  std::uint16_t colourKey_[3] = {};

  // Finished pixels of palette and low-depth grey images by index or level.
  std::uint32_t lookup_[256] = {};
  std::uint32_t lookupSize_ = 0;
};

}  // namespace melodeck
