#include "imaging/ico/ico_parser.h"

#include <cstdlib>
#include <cstring>

namespace melodeck {

namespace {

std::uint16_t Le16(std::span<const std::uint8_t> d, std::uint64_t at) {
  return std::uint16_t(d[at] | (d[at + 1] << 8));
}

std::uint32_t Le32(std::span<const std::uint8_t> d, std::uint64_t at) {
  return std::uint32_t(d[at]) | (std::uint32_t(d[at + 1]) << 8) | (std::uint32_t(d[at + 2]) << 16) |
         (std::uint32_t(d[at + 3]) << 24);
}

std::uint32_t Be32(std::span<const std::uint8_t> d, std::uint64_t at) {
  return (std::uint32_t(d[at]) << 24) | (std::uint32_t(d[at + 1]) << 16) |
         (std::uint32_t(d[at + 2]) << 8) | std::uint32_t(d[at + 3]);
}

bool IsBitmapDepth(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
         bitCount == 32;
}

constexpr std::uint32_t kBiRgb = 0;

}  // namespace

int cICOparser::EntryWidth(int i) const {
  return Entry(i).widthByte == 0 ? 256 : Entry(i).widthByte;
}

int cICOparser::EntryHeight(int i) const {
  return Entry(i).heightByte == 0 ? 256 : Entry(i).heightByte;
}

std::uint64_t cICOparser::EntryColorBytes(int i) const {
  return IcoRowBytes(std::uint64_t(EntryWidth(i)), EntryBitCount(i)) * std::uint64_t(EntryHeight(i));
}

std::uint64_t cICOparser::EntryMaskBytes(int i) const {
  return IcoRowBytes(std::uint64_t(EntryWidth(i)), 1) * std::uint64_t(EntryHeight(i));
}

std::int64_t cICOparser::EntryPaletteCount(int i) const {
  const IcoEntry& e = Entry(i);
  if (EntryBitCount(i) >= 9) return 0;
  std::int64_t headerLow = e.imageOffset < data_.size() ? data_[e.imageOffset] : 0;
  std::int64_t rest = std::int64_t(e.bytesInRes) - headerLow - std::int64_t(EntryColorBytes(i)) -
                      std::int64_t(EntryMaskBytes(i));
  return rest / 4;
}

std::uint64_t cICOparser::EntryBitsOffset(int i) const {
  const IcoEntry& e = Entry(i);
  std::uint64_t headerSize = std::uint64_t(e.imageOffset) + 4 <= data_.size() ? Le32(data_, e.imageOffset) : 0;
  std::uint64_t palette = EntryBitCount(i) < 16 ? (std::uint64_t(4) << EntryBitCount(i)) : 0;
  return std::uint64_t(e.imageOffset) + headerSize + palette;
}

std::uint64_t cICOparser::EntryMaskOffset(int i) const {
  const IcoEntry& e = Entry(i);
  return std::uint64_t(e.imageOffset) + e.bytesInRes - EntryMaskBytes(i);
}

bool cICOparser::EntryInFile(const IcoEntry& e) const {
  return std::uint64_t(e.imageOffset) + e.bytesInRes <= data_.size();
}

bool cICOparser::ParseDirectory(std::span<const std::uint8_t> data) {
  data_ = data;
  entries_.clear();
  if (data.size() < 6) return false;
  const std::uint16_t reserved = Le16(data, 0);
  type_ = Le16(data, 2);
  const std::int16_t count = std::int16_t(Le16(data, 4));
  if (count < 1 || reserved != 0 || (type_ != 1 && type_ != 2)) return false;
  const std::uint64_t directoryEnd = 6 + 16 * std::uint64_t(count);
  if (directoryEnd > data.size()) return false;

  std::uint64_t total = directoryEnd;
  entries_.resize(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    const std::uint64_t at = 6 + 16 * std::uint64_t(i);
    IcoEntry& e = entries_[std::size_t(i)];
    e.widthByte = data[at];
    e.heightByte = data[at + 1];
    e.planes = Le16(data, at + 4);
    e.bitCount = Le16(data, at + 6);
    e.bytesInRes = Le32(data, at + 8);
    e.imageOffset = Le32(data, at + 12);
    total += e.bytesInRes;
  }
  if (total > data.size()) return false;

  bool flag = true;
  for (IcoEntry& e : entries_) {
    e.planes = 1;
    // The 16-bit value where a bitmap header keeps its bit count; inside a PNG stream these
    // are the letters "DR" of "IHDR".
    if (!EntryInFile(e) || e.bytesInRes < 16) {
      e.bitCount = 0;
      flag = false;
      continue;
    }
    const std::uint16_t v = Le16(data, std::uint64_t(e.imageOffset) + 14);
    if (v == 0) {
      if (e.bitCount == 0) flag = false;
    } else if (v == 0x5244) {
      flag = DetectPNGEntry(e);
    } else {
      e.bitCount = v;
    }
  }
  return flag;
}

bool cICOparser::DetectPNGEntry(IcoEntry& e) const {
  e.planes = 255;
  const std::uint64_t at = e.imageOffset;
  if (e.bytesInRes < 26 || !EntryInFile(e)) {
    e.bitCount = 0;
    return false;
  }
  if (Be32(data_, at) != 0x89504E47u || Be32(data_, at + 4) != 0x0D0A1A0Au ||
      Be32(data_, at + 12) != 0x49484452u) {
    return false;
  }
  auto takeSide = [&e](std::uint32_t side, std::uint8_t* byte) {
    if (side == 256) {
      *byte = 0;
    } else if (side >= 1 && side <= 255) {
      *byte = std::uint8_t(side);
    } else {
      e.bitCount = 0;
    }
  };
  takeSide(Be32(data_, at + 16), &e.widthByte);
  takeSide(Be32(data_, at + 20), &e.heightByte);
  if (e.bitCount == 0) {
    const std::uint8_t depth = data_[at + 24];
    const std::uint8_t colourType = data_[at + 25];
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

int cICOparser::SelectBestEntry(int desiredWidth, int desiredHeight) const {
  const int count = EntryCount();
  if (count < 2) return (count == 1 && EntryBitCount(1) != 0) ? 1 : 0;

  std::vector<std::int64_t> score(std::size_t(count) + 1, 0);
  std::int64_t bestScore = 10000;
  int best = 0;
  for (int i = 1; i <= count; ++i) {
    const int bitCount = EntryBitCount(i);
    if (bitCount == 0) continue;
    std::int64_t dw = std::int64_t(EntryWidth(i)) - desiredWidth;
    if (desiredWidth > EntryWidth(i)) dw *= 2;
    std::int64_t dh = std::int64_t(EntryHeight(i)) - desiredHeight;
    if (desiredHeight > EntryHeight(i)) dh *= 2;
    // A depth that no bitmap or PNG entry can have is never a good choice.
    score[i] = (bitCount > 32 || (!IsEntryPNG(i) && !IsBitmapDepth(bitCount)))
                   ? -10000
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
  if (!IsBitmapDepth(bitCount) || !EntryInFile(e)) return false;

  // Everything read lies inside the entry's own bytes.
  const std::uint64_t begin = e.imageOffset;
  const std::uint64_t end = begin + e.bytesInRes;
  if (begin + 40 > end) return false;
  const std::uint32_t headerSize = Le32(data_, begin);
  if (headerSize < 40 || headerSize > 124) return false;
  // Rows are read at the directory's width; a header that disagrees is refused.
  if (Le32(data_, begin + 4) != std::uint32_t(width)) return false;
  if (Le32(data_, begin + 16) != kBiRgb) return false;
  const std::uint64_t bitsOffset = EntryBitsOffset(i);
  const std::uint64_t rowBytes = IcoRowBytes(std::uint64_t(width), std::uint64_t(bitCount));
  if (bitsOffset + EntryColorBytes(i) > end) return false;

  // Palette entries past the count read from the file give black, as GDI does; a count
  // that is 0, negative or too large means the whole 2^bitCount table.
  std::uint8_t palette[256][4] = {};
  if (bitCount <= 8) {
    const std::int64_t full = std::int64_t(1) << bitCount;
    std::int64_t used = EntryPaletteCount(i);
    if (used <= 0 || used > full) used = full;
    const std::uint64_t at = begin + headerSize;
    for (std::int64_t k = 0; k < used; ++k) {
      std::memcpy(palette[k], &data_[at + 4 * std::uint64_t(k)], 3);
      palette[k][3] = 0;
    }
  }

  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = &data_[bitsOffset + std::uint64_t(y) * rowBytes];
    std::uint8_t* dst = bits + std::size_t(y) * std::size_t(width) * 4;
    for (int x = 0; x < width; ++x, dst += 4) {
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          const int perByte = 8 / bitCount;
          const int shift = 8 - bitCount * (x % perByte + 1);
          const int index = (src[x / perByte] >> shift) & ((1 << bitCount) - 1);
          std::memcpy(dst, palette[index], 4);
          break;
        }
        case 16: {
          // 5-5-5; each 5-bit value widened by repeating its top bits.
          const unsigned v = unsigned(src[2 * x]) | (unsigned(src[2 * x + 1]) << 8);
          const unsigned b = v & 31, g = (v >> 5) & 31, r = (v >> 10) & 31;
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
          dst[3] = 0;
          break;
      }
    }
  }
  return true;
}

void cICOparser::DecodeIconEntry(int i, std::uint8_t* bits, bool* hasAlpha) const {
  const int width = EntryWidth(i);
  const int height = EntryHeight(i);
  std::uint8_t* px = bits;
  if (EntryBitCount(i) != 32) {
    const std::uint64_t maskRow = IcoRowBytes(std::uint64_t(width), 1);
    const std::uint64_t maskStart = EntryMaskOffset(i);
    bool transparent = false;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* mask = &data_[maskStart + std::uint64_t(y) * maskRow];
      for (int x = 0; x < width; ++x, px += 4) {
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
  const std::uint8_t* src = &data_[EntryBitsOffset(i) + 3];
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  for (std::size_t k = 0; k < pixels; ++k, px += 4, src += 4) {
    const unsigned a = *src;
    if (a == 0) {
      std::memset(px, 0, 4);
    } else if (a == 255) {
      px[3] = 255;
    } else {
      px[0] = std::uint8_t(px[0] * a / 255);
      px[1] = std::uint8_t(px[1] * a / 255);
      px[2] = std::uint8_t(px[2] * a / 255);
      px[3] = std::uint8_t(a);
    }
  }
  *hasAlpha = true;
}

bool cICOparser::DecodeBitmapEntry(int i, std::uint8_t* bits, bool* hasAlpha) const {
  if (EntryBitCount(i) != 32) {
    // The mask is the last part of the entry's data.
    const IcoEntry& e = Entry(i);
    if (EntryMaskBytes(i) > e.bytesInRes) return false;
  }
  if (!DibRowsToBgra32(i, bits)) return false;
  DecodeIconEntry(i, bits, hasAlpha);
  return true;
}

}  // namespace melodeck
