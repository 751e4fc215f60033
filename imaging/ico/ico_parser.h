#pragma once

#include "imaging/image_decoder.h"

#include <cstdint>
#include <vector>

namespace melodeck {

class cAlphaImage;

// One directory entry as the decoder keeps it (the input bytes are never changed).
struct IcoEntry {
  std::uint8_t widthByte = 0;   // 0 means 256
  std::uint8_t heightByte = 0;  // 0 means 256
  std::uint16_t planes = 0;     // 1, or 255 for a PNG entry
  std::uint16_t bitCount = 0;   // 0: unusable
  std::uint32_t bytesInRes = 0;
  std::uint32_t imageOffset = 0;
};

// cICOparser: Windows icon (ICO) and cursor (CUR) files. Chooses the entry that fits a requested
// size best and decodes it: PNG entries through the PNG decoder, bitmap entries (1, 4, 8, 16,
// 24 and 32 bits, uncompressed) by its own conversion followed by the AND mask or the alpha
// bytes. Every entry's data are checked to lie inside the entry and the entry inside the file.
class cICOparser : public ImageDecoder {
 public:
  // True when the bytes are an icon or cursor directory that passed the checks; the host then
  // holds the chosen entry or is empty. False: not an icon (or a PNG entry the PNG decoder
  // refused), the chain goes on. Requested sizes (request.iconCx, iconCy) below 1 mean 32.
  bool LoadStream(ByteView inStream, cAlphaImage& cHost, DecodeRequest& request) override;

  // The directory checks and the entry pass; false when the bytes are not a usable icon.
  bool ParseDirectory(ByteView data);

  // 1-based entry index for the requested size, 0 for none.
  int SelectBestEntry(int desiredWidth, int desiredHeight) const;

  bool IsCursor() const { return type_ == 2; }
  int EntryCount() const { return int(entries_.size()); }
  const IcoEntry& Entry(int i) const { return entries_[std::size_t(i - 1)]; }

  int EntryWidth(int i) const;
  int EntryHeight(int i) const;
  int EntryBitCount(int i) const { return Entry(i).bitCount; }
  bool IsEntryPNG(int i) const { return Entry(i).planes == 255; }
  // Sizes and positions in bytes from the start of the file (64-bit: nothing overflows).
  std::int64_t EntryColorBytes(int i) const;
  std::int64_t EntryMaskBytes(int i) const;
  std::int64_t EntryPaletteCount(int i) const;
  std::int64_t EntryBitsOffset(int i) const;
  std::int64_t EntryMaskOffset(int i) const;

  // Converts bitmap entry i into `bits` (EntryWidth × EntryHeight pixels, bottom row first,
  // blue, green, red, alpha) with its mask or alpha applied. Sets *hasAlpha as the host's
  // `alpha` flag. False when the entry cannot be decoded (no image).
  bool DecodeBitmapEntry(int i, std::uint8_t* bits, bool* hasAlpha) const;

 private:
  bool DetectPNGEntry(IcoEntry& e) const;
  bool DibRowsToBgra32(int i, std::uint8_t* bits) const;
  void DecodeIconEntry(int i, std::uint8_t* bits, bool* hasAlpha) const;
  // The entry's own bytes; empty when they do not lie inside the file.
  ByteView EntryBytes(const IcoEntry& e) const;

  ByteView data_;
  std::uint16_t type_ = 0;
  std::vector<IcoEntry> entries_;
};

}  // namespace melodeck
