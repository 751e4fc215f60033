/*
 * Turns icon and cursor files into one 32-bit image. LoadStream first has ParseDirectory fill the
 * entry table and correct each entry's depth from the image data, then SelectBestEntry picks a
 * 1-based entry, which goes either to the PNG decoder or through DecodeBitmapEntry. That method
 * writes the colours first and applies the mask or alpha second, in the same buffer. The offset
 * and size helpers work from the stored view and the entry table, so they mean nothing before
 * ParseDirectory has run.
 */
#include "imaging/ico/ico_parser.h"

#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"

#include <cstdlib>
#include <cstring>

namespace melodeck {

namespace {

bool IsBitmapDepth(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
         bitCount == 32;
}

// Row bytes of a bitmap row; 0 for a depth no bitmap has.
std::int64_t RowBytes(int width, int bitCount) {
  // Checked before the cast below, which would wrap a larger depth: 264 would turn into 8 and pass
  // for a real one.
  if (bitCount < 1 || bitCount > 32) return 0;
  return ScanlineBytes(std::uint8_t(bitCount), width).value_or(0);
}

constexpr std::uint32_t kBiRgb = 0;
// Stored in `planes` to mark a PNG entry; IsEntryPNG compares with the literal 255, so the two
// must change together.
constexpr std::uint16_t kPngEntry = 255;

}  // namespace

int cICOparser::EntryWidth(int i) const { return Entry(i).widthByte == 0 ? 256 : Entry(i).widthByte; }

int cICOparser::EntryHeight(int i) const { return Entry(i).heightByte == 0 ? 256 : Entry(i).heightByte; }

std::int64_t cICOparser::EntryColorBytes(int i) const {
  return RowBytes(EntryWidth(i), EntryBitCount(i)) * EntryHeight(i);
}

std::int64_t cICOparser::EntryMaskBytes(int i) const { return RowBytes(EntryWidth(i), 1) * EntryHeight(i); }

// The table has no length of its own here; it is what remains of the entry after header, colour
// rows and mask, at 4 bytes a colour. A 32×32 entry of 4 bits with 744 bytes gives (744 - 40 - 512
// - 128) / 4 = 16. Inconsistent sizes can make the result zero or negative, which DibRowsToBgra32
// handles.
std::int64_t cICOparser::EntryPaletteCount(int i) const {
  if (EntryBitCount(i) >= 9) return 0;
  const IcoEntry& e = Entry(i);
  // One byte is enough for the header size, since DibRowsToBgra32 accepts at most 124.
  const std::int64_t headerLow = data_.U8(e.imageOffset).value_or(0);
  return (std::int64_t(e.bytesInRes) - headerLow - EntryColorBytes(i) - EntryMaskBytes(i)) / 4;
}

// Assumes a full colour table below 16 bits, however many colours are used: with a 40-byte header
// and 4 bits the rows start 40 + 64 = 104 bytes into the entry. The header size is taken as read;
// callers must check the resulting range.
std::int64_t cICOparser::EntryBitsOffset(int i) const {
  const IcoEntry& e = Entry(i);
  const std::int64_t headerSize = data_.U32LE(e.imageOffset).value_or(0);
  const std::int64_t palette = EntryBitCount(i) < 16 ? (std::int64_t(4) << EntryBitCount(i)) : 0;
  return std::int64_t(e.imageOffset) + headerSize + palette;
}

std::int64_t cICOparser::EntryMaskOffset(int i) const {
  // Right after the colour rows: a header may keep more data (a colour profile) after the mask.
  return EntryBitsOffset(i) + EntryColorBytes(i);
}

ByteView cICOparser::EntryBytes(const IcoEntry& e) const {
  if (!data_.Has(e.imageOffset, e.bytesInRes)) return {};
  return data_.Sub(e.imageOffset, e.bytesInRes);
}

bool cICOparser::ParseDirectory(ByteView data) {
  // Set before anything else because EntryBytes, used in the second pass, reads through it.
  data_ = data;
  entries_.clear();
  if (!data.Has(0, 6)) return false;
  const std::uint16_t reserved = *data.U16LE(0);
  type_ = *data.U16LE(2);
  // Read as signed, so a count of 32768 or more turns negative and is refused with zero.
  const auto count = std::int16_t(*data.U16LE(4));
  if (count < 1 || reserved != 0 || (type_ != 1 && type_ != 2)) return false;
  const std::int64_t directoryEnd = 6 + 16 * std::int64_t(count);
  if (!data.Has(0, directoryEnd)) return false;

  // Sums the directory and all declared entry sizes in 64 bits. Entries that share the same bytes
  // count each time, so such a file can be refused even though each entry lies inside it.
  std::int64_t total = directoryEnd;
  entries_.resize(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    ByteReader r(data, 6 + 16 * std::int64_t(i));
    IcoEntry& e = entries_[std::size_t(i)];
    e.widthByte = r.U8();
    e.heightByte = r.U8();
    r.Skip(2);  // colour count, reserved
    e.planes = r.U16LE();
    e.bitCount = r.U16LE();
    e.bytesInRes = r.U32LE();
    e.imageOffset = r.U32LE();
    total += e.bytesInRes;
  }
  if (total > data.size()) return false;

  bool flag = true;
  for (IcoEntry& e : entries_) {
    // The file's value is dropped, because from here on the field only tells PNG entries from
    // bitmaps and a stored 255 would be mistaken for the mark.
    e.planes = 1;
    // The 16-bit value where a bitmap header keeps its bit count; inside a PNG stream these
    // are the letters "DR" of "IHDR". An entry whose bytes are not in the file is unusable.
    const auto v = EntryBytes(e).U16LE(14);
    if (!v) {
      e.bitCount = 0;
      flag = false;
    } else if (*v == 0) {
      // With no depth in the header, the directory's own value stands if it has one.
      if (e.bitCount == 0) flag = false;
    } else if (*v == 0x5244) {
      flag = DetectPNGEntry(e);
    } else {
      e.bitCount = *v;
    }
  }
  return flag;
}

bool cICOparser::DetectPNGEntry(IcoEntry& e) const {
  e.planes = kPngEntry;
  const ByteView png = EntryBytes(e);
  // 26 bytes reach just past the colour type at offset 25, the last field read below.
  if (!png.Has(0, 26)) {
    e.bitCount = 0;
    return false;
  }
  if (*png.U32BE(0) != 0x89504E47u || *png.U32BE(4) != 0x0D0A1A0Au || *png.U32BE(12) != 0x49484452u) return false;
  auto takeSide = [&e](std::uint32_t side, std::uint8_t* byte) {
    if (side == 256) {
      *byte = 0;
    } else if (side >= 1 && side <= 255) {
      *byte = std::uint8_t(side);
    } else {
      e.bitCount = 0;
    }
  };
  // The PNG's own sides replace the directory's, so that scoring compares real sizes; 256 is
  // stored as 0, which EntryWidth and EntryHeight read back as 256.
  takeSide(*png.U32BE(16), &e.widthByte);
  takeSide(*png.U32BE(20), &e.heightByte);
  if (e.bitCount == 0) {
    // PNG depth is per channel, while scoring wants bits per pixel: depth 8 becomes 32 with an
    // alpha channel and 24 for plain RGB. Grey and palette images keep their depth, except that 16
    // counts as 32.
    const std::uint8_t depth = *png.U8(24);
    const std::uint8_t colourType = *png.U8(25);
    e.bitCount = depth;
    if (depth == 16) {
      e.bitCount = 32;
    } else if (depth != 0) {
      if (colourType == 4 || colourType == 6) e.bitCount = 32;
      else if (colourType == 2) e.bitCount = 24;
    }
  }
  return e.bitCount > 0;
}

// Lower positive scores are better, and 0 ends the search at once. For a wanted 32×32, a 48×48
// entry of 32 bits scores 16 + 16 + 0 = 32 and a 32×32 entry of 8 bits scores 24, so the latter
// wins. Missing size counts double and negative: 16×16 at 32 bits gives -64, which the first pass
// passes over.
int cICOparser::SelectBestEntry(int desiredWidth, int desiredHeight) const {
  const int count = EntryCount();
  if (count < 2) return (count == 1 && EntryBitCount(1) != 0) ? 1 : 0;

  std::vector<std::int64_t> score(std::size_t(count) + 1, 0);
  // Matches the -10000 given to impossible depths: its absolute value is not below this limit, so
  // the second pass cannot pick such an entry either.
  std::int64_t bestScore = 10000;
  int best = 0;
  for (int i = 1; i <= count; ++i) {
    const int bitCount = EntryBitCount(i);
    if (bitCount == 0) continue;
    std::int64_t dw = std::int64_t(EntryWidth(i)) - desiredWidth;
    if (desiredWidth > EntryWidth(i)) dw *= 2;
    std::int64_t dh = std::int64_t(EntryHeight(i)) - desiredHeight;
    if (desiredHeight > EntryHeight(i)) dh *= 2;
    // A depth that no bitmap can have is never a good choice.
    score[i] = (bitCount > 32 || (!IsEntryPNG(i) && !IsBitmapDepth(bitCount))) ? -10000
                                                                                : dw + dh + std::abs(32 - bitCount);
    if (score[i] == 0) {
      best = i;
      break;
    }
    if (score[i] > 0 && score[i] < bestScore) {
      bestScore = score[i];
      best = i;
    }
  }
  if (best == 0) {
    for (int i = count; i >= 1; --i) {
      // Absolute values let entries that are too small compete: for a wanted 32×32 at 32 bits,
      // 24×24 gives 32 and beats 16×16 with 64.
      score[i] = std::abs(score[i]) + std::abs(32 - EntryBitCount(i));
      if (score[i] < bestScore) {
        bestScore = score[i];
        best = i;
      }
    }
    if (best == 0) best = 1;
  }
  return best;
}

bool cICOparser::DibRowsToBgra32(int i, std::uint8_t* bits) const {
  const IcoEntry& e = Entry(i);
  const int bitCount = EntryBitCount(i);
  const int width = EntryWidth(i);
  const int height = EntryHeight(i);
  const ByteView entry = EntryBytes(e);
  if (!IsBitmapDepth(bitCount) || entry.empty()) return false;

  // Everything read lies inside the entry's own bytes. Rows are read at the directory's
  // width; a header that disagrees, is of an unknown size or compressed is refused.
  const auto headerSize = entry.U32LE(0);
  if (!headerSize || *headerSize < 40 || *headerSize > 124) return false;
  if (entry.U32LE(4) != std::uint32_t(width) || entry.U32LE(16) != kBiRgb) return false;
  const std::int64_t rowBytes = RowBytes(width, bitCount);
  const std::int64_t bitsAt = EntryBitsOffset(i) - e.imageOffset;
  // This also covers the colour table, which lies between the header and these rows.
  if (!entry.Has(bitsAt, EntryColorBytes(i))) return false;

  // Palette entries past the count read from the sizes give black, as GDI does; a count
  // that is 0, negative or too large means the whole 2^bitCount table.
  std::uint8_t palette[256][4] = {};
  if (bitCount <= 8) {
    const std::int64_t full = std::int64_t(1) << bitCount;
    std::int64_t used = EntryPaletteCount(i);
    if (used <= 0 || used > full) used = full;
    const std::uint8_t* table = entry.data() + *headerSize;  // lies before the rows
    for (std::int64_t k = 0; k < used; ++k) std::memcpy(palette[k], table + 4 * k, 3);
  }

  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = entry.data() + bitsAt + std::int64_t(y) * rowBytes;
    std::uint8_t* dst = bits + std::size_t(y) * std::size_t(width) * 4;
    for (int x = 0; x < width; ++x, dst += 4) {
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          const int perByte = 8 / bitCount;
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 5 reads byte 2 with shift
          // 8 - 4 * 2 = 0, the low half.
          const int shift = 8 - bitCount * (x % perByte + 1);
          const int index = (src[x / perByte] >> shift) & ((1 << bitCount) - 1);
          std::memcpy(dst, palette[index], 4);
          break;
        }
        case 16: {
          // 5-5-5; each 5-bit value widened by repeating its top bits.
          const unsigned v = unsigned(src[2 * x]) | (unsigned(src[2 * x + 1]) << 8);
          const unsigned b = v & 31, g = (v >> 5) & 31, r = (v >> 10) & 31;
          // Full range is kept: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
          dst[0] = std::uint8_t(b << 3 | b >> 2);
          dst[1] = std::uint8_t(g << 3 | g >> 2);
          dst[2] = std::uint8_t(r << 3 | r >> 2);
          dst[3] = 0;
          break;
        }
        case 24:
          std::memcpy(dst, src + 3 * x, 3);
          dst[3] = 0;
          break;
        default:
          std::memcpy(dst, src + 4 * x, 3);
          // The source alpha is not copied; DecodeIconEntry reads it from the file again and sets
          // the final value.
          dst[3] = 0;
          break;
      }
    }
  }
  return true;
}

// Expects `bits` to hold the colours from DibRowsToBgra32 already. It reads the file without range
// checks of its own, so DecodeBitmapEntry must do them first.
void cICOparser::DecodeIconEntry(int i, std::uint8_t* bits, bool* hasAlpha) const {
  const int width = EntryWidth(i);
  const int height = EntryHeight(i);
  std::uint8_t* px = bits;
  if (EntryBitCount(i) != 32) {
    // Mask rows and host rows are both bottom row first.
    const std::int64_t maskRow = RowBytes(width, 1);
    const std::uint8_t* mask = data_.data() + EntryMaskOffset(i);
    bool transparent = false;
    for (int y = 0; y < height; ++y, mask += maskRow) {
      for (int x = 0; x < width; ++x, px += 4) {
        // A set bit means transparent, highest bit leftmost: x = 10 tests 0x20 in byte 1. Colour
        // is cleared along with alpha, as premultiplied pixels require.
        if (mask[x >> 3] & (0x80 >> (x & 7))) {
          std::memset(px, 0, 4);
          transparent = true;
        } else {
          px[3] = 255;
        }
      }
    }
    *hasAlpha = transparent;
    return;
  }
  // Starts at the first pixel's fourth byte; 32-bit rows have no padding, so one run of 4-byte
  // steps covers the image.
  const std::uint8_t* src = data_.data() + EntryBitsOffset(i) + 3;
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  for (std::size_t k = 0; k < pixels; ++k, px += 4, src += 4) {
    const unsigned a = *src;
    if (a == 0) {
      std::memset(px, 0, 4);
    } else if (a == 255) {
      px[3] = 255;
    } else {
      // Premultiplies, rounding down: colour 200 at alpha 128 becomes 25600 / 255 = 100.
      px[0] = std::uint8_t(px[0] * a / 255);
      px[1] = std::uint8_t(px[1] * a / 255);
      px[2] = std::uint8_t(px[2] * a / 255);
      px[3] = std::uint8_t(a);
    }
  }
  *hasAlpha = true;
}

bool cICOparser::DecodeBitmapEntry(int i, std::uint8_t* bits, bool* hasAlpha) const {
  // The mask (mask path only: 32-bit entries often leave it out) must lie inside the entry.
  const IcoEntry& e = Entry(i);
  if (EntryBitCount(i) != 32 && !EntryBytes(e).Has(EntryMaskOffset(i) - e.imageOffset, EntryMaskBytes(i)))
    return false;
  if (!DibRowsToBgra32(i, bits)) return false;
  DecodeIconEntry(i, bits, hasAlpha);
  return true;
}

bool cICOparser::LoadStream(ByteView inStream, cAlphaImage& cHost, DecodeRequest& request) {
  if (!ParseDirectory(inStream)) return false;
  const int wanted = request.iconCx < 1 ? 32 : request.iconCx;
  const int wantedHeight = request.iconCy < 1 ? 32 : request.iconCy;
  const int i = SelectBestEntry(wanted, wantedHeight);
  if (i == 0) return true;

  if (IsEntryPNG(i)) {
    const IcoEntry& e = Entry(i);
    // A fresh request, so the wanted icon size is not handed on to the PNG decoder.
    DecodeRequest pngRequest;
    const bool answer = NewPngDecoder()->LoadStream(EntryBytes(e), cHost, pngRequest);
    if (cHost.Handle() != 0) cHost.SetImageType(11);
    return answer;
  }

  bool hasAlpha = false;
  if (!cHost.InitializeDIB(EntryWidth(i), EntryHeight(i)) || !DecodeBitmapEntry(i, cHost.BitsPointer(), &hasAlpha)) {
    // The directory was valid, so the load ends here with true and an empty host, also discarding
    // a bitmap that was made but not filled.
    cHost.DestroyDIB();
    return true;
  }
  cHost.SetAlpha(hasAlpha);
  if (EntryBitCount(i) == 32) {
    cHost.SetImageType(IsCursor() ? 12 : 8);
  } else {
    cHost.SetImageType(IsCursor() ? 5 : 3);
  }
  return true;
}

std::unique_ptr<ImageDecoder> NewIcoDecoder() { return std::make_unique<cICOparser>(); }

}  // namespace melodeck
