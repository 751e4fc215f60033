// Inflating, unfiltering, Adam7 and the conversion into premultiplied pixels.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "imaging/inflate/inflate.h"
#include "imaging/png/png_parser.h"

namespace melodeck {
namespace {

// Adam7 passes 0-6, and index 7 for a non-interlaced image seen as one pass.
constexpr int kStartRow[8] = {0, 0, 4, 0, 2, 0, 1, 0};
constexpr int kStartCol[8] = {0, 4, 0, 2, 0, 1, 0, 0};
constexpr int kRowStep[8] = {8, 8, 8, 4, 4, 2, 2, 1};
constexpr int kColStep[8] = {8, 8, 4, 4, 2, 2, 1, 1};
constexpr int kWholeImage = 7;

std::int64_t PassColumns(std::int64_t width, int pass) {
  return width / kColStep[pass] + (width % kColStep[pass] > kStartCol[pass] ? 1 : 0);
}
std::int64_t PassRows(std::int64_t height, int pass) {
  return height / kRowStep[pass] + (height % kRowStep[pass] > kStartRow[pass] ? 1 : 0);
}

inline std::uint16_t BigEndian16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

// v / 255 for 0 <= v <= 255 * 255, truncating.
constexpr std::uint32_t Div255(std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// Blue, green, red, alpha in memory; colours premultiplied with truncation.
inline std::uint32_t Pixel(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  if (a == 0) return 0;
  if (a != 255) {
    r = Div255(r * a);
    g = Div255(g * a);
    b = Div255(b * a);
  }
  return a << 24 | r << 16 | g << 8 | b;
}

inline std::uint8_t PaethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int ab = pa <= pb ? a : b;
  const int pab = pa <= pb ? pa : pb;
  return std::uint8_t(pab <= pc ? ab : c);
}

// Filter method 0 in place; `prev` is the unfiltered row above (zeros for the first row).
template <int D>
void Unfilter(int filter, std::uint8_t* row, const std::uint8_t* prev, std::int64_t n) {
  switch (filter) {
    case 1:
      for (std::int64_t i = D; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - D]);
      break;
    case 2:
      for (std::int64_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
      break;
    case 3:
      for (std::int64_t i = 0; i < D && i < n; ++i) row[i] = std::uint8_t(row[i] + (prev[i] >> 1));
      for (std::int64_t i = D; i < n; ++i) row[i] = std::uint8_t(row[i] + ((row[i - D] + prev[i]) >> 1));
      break;
    case 4:
      for (std::int64_t i = 0; i < D && i < n; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
      for (std::int64_t i = D; i < n; ++i)
        row[i] = std::uint8_t(row[i] + PaethPredictor(row[i - D], prev[i], prev[i - D]));
      break;
  }
}

void UnfilterRow(int distance, int filter, std::uint8_t* row, const std::uint8_t* prev, std::int64_t n) {
  switch (distance) {
    case 1: return Unfilter<1>(filter, row, prev, n);
    case 2: return Unfilter<2>(filter, row, prev, n);
    case 3: return Unfilter<3>(filter, row, prev, n);
    case 4: return Unfilter<4>(filter, row, prev, n);
    case 6: return Unfilter<6>(filter, row, prev, n);
    case 8: return Unfilter<8>(filter, row, prev, n);
  }
}

struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};

}  // namespace

std::int64_t cPNGparser::GetUncompressedSize() const {
  std::int64_t size = 0;
  if (interlace_ == 0) {
    size = Height * (RowBytes(Width) + 1);
  } else {
    // A pass with rows but no columns still counts a filter byte per row; the walk skips it,
    // so the excess stays zero.
    for (int pass = 0; pass < 7; ++pass)
      size += PassRows(Height, pass) * (RowBytes(PassColumns(Width, pass)) + 1);
  }
  return size > 0x7FFFFFFF ? 0 : size;
}

bool cPNGparser::Inflate(std::uint8_t* out, ByteView idat) const {
  if (CurrentImagingCaps().zlibUncompress) {
    uLongf n = uLongf(expectedSize_);
    if (uncompress(out, &n, idat.data(), uLong(idat.size())) == Z_OK) return true;
    // The own inflater may end early: what uncompress left must not stay behind.
    std::memset(out, 0, std::size_t(expectedSize_));
  }
  return InflateData(std::span(out, std::size_t(expectedSize_)), std::span(idat.data(), std::size_t(idat.size())));
}

bool cPNGparser::DecodeImageData(ByteView idat) {
  const std::unique_ptr<std::uint8_t, FreeDeleter> data(
      static_cast<std::uint8_t*>(std::calloc(std::size_t(expectedSize_), 1)));
  if (!data || !Inflate(data.get(), idat)) return false;
  BuildPalette();
  if (!host_->InitializeDIB(Width, Height)) return false;
  if (!(interlace_ ? ProcessInterlaced(data.get()) : ProcessNonInterlaced(data.get()))) {
    host_->DestroyDIB();
    return false;
  }
  host_->SetAlpha(colourType_ == 2 || colourType_ == 4 || colourType_ == 6 || hasColourKey_ || trnsRead_);
  host_->SetImageType(10);
  return true;
}

// For palette and grey images up to 8 bits: the finished pixel of every index or level.
void cPNGparser::BuildPalette() {
  if (colourType_ == 3) {
    if (palette_.empty()) {
      // No PLTE: all black, and white at index 1 of a two-colour image.
      palette_.assign(256 * 3, 0);
      if (bitDepth_ == 1) palette_[3] = palette_[4] = palette_[5] = 255;
    }
    lookupSize_ = std::uint32_t(palette_.size() / 3);
    for (std::uint32_t i = 0; i < lookupSize_; ++i) {
      const std::uint32_t a = trnsRead_ && i < transparency_.size() ? transparency_[i] : 255;
      lookup_[i] = Pixel(palette_[3 * i], palette_[3 * i + 1], palette_[3 * i + 2], a);
    }
  } else if (colourType_ == 0 && bitDepth_ <= 8) {
    lookupSize_ = 1u << bitDepth_;
    const std::uint32_t step = 255 / (lookupSize_ - 1);
    for (std::uint32_t i = 0; i < lookupSize_; ++i) {
      const std::uint32_t a = hasColourKey_ && colourKey_[0] == i ? 0 : 255;
      lookup_[i] = Pixel(i * step, i * step, i * step, a);
    }
  }
}

bool cPNGparser::ProcessNonInterlaced(std::uint8_t* data) {
  return ProcessPass(data, kWholeImage, Width, Height, false);
}

// The passes lie one behind the other; a pass without columns or rows has no data.
bool cPNGparser::ProcessInterlaced(std::uint8_t* data) {
  std::int64_t offset = 0;
  for (int pass = 0; pass < 7; ++pass) {
    const std::int64_t columns = PassColumns(Width, pass), rows = PassRows(Height, pass);
    if (columns == 0 || rows == 0) continue;
    if (!ProcessPass(data + offset, pass, columns, rows, true)) return false;
    offset += rows * (RowBytes(columns) + 1);
  }
  return true;
}

// Undoes each row's filter in place and converts it while it is still in the cache. An
// unknown filter byte leaves a row as stored, or, with `strictFilters` (interlaced images),
// fails the decode.
bool cPNGparser::ProcessPass(std::uint8_t* data, int pass, std::int64_t columns, std::int64_t rows,
                             bool strictFilters) {
  const std::int64_t rowBytes = RowBytes(columns), stride = rowBytes + 1;
  const std::vector<std::uint8_t> zeros(std::size_t(rowBytes), 0);
  const std::uint8_t* prev = zeros.data();
  std::uint8_t* const bits = host_->BitsPointer();
  const std::int64_t scan = std::int64_t(Width) * 4;
  std::int64_t y = kStartRow[pass];
  for (std::int64_t r = 0; r < rows; ++r, y += kRowStep[pass]) {
    std::uint8_t* row = data + r * stride;
    const int filter = row[0];
    if (filter > 4 && strictFilters) return false;
    UnfilterRow(filterDistance_, filter, row + 1, prev, rowBytes);
    prev = row + 1;
    auto* out = reinterpret_cast<std::uint32_t*>(bits + (Height - 1 - y) * scan);
    if (!ConvertScanline(row + 1, out, pass)) return false;
  }
  return true;
}

// One unfiltered row into the host row `out`, at the pass's columns. False for a palette
// index beyond the palette.
bool cPNGparser::ConvertScanline(const std::uint8_t* s, std::uint32_t* out, int pass) const {
  const std::int64_t width = Width, step = kColStep[pass];
  std::int64_t x = kStartCol[pass];
  const std::uint16_t* key = colourKey_;
  switch (colourType_ * 32 + bitDepth_) {
    case 6 * 32 + 8:
      for (; x < width; x += step, s += 4) out[x] = Pixel(s[0], s[1], s[2], s[3]);
      return true;
    case 6 * 32 + 16:
      for (; x < width; x += step, s += 8) out[x] = Pixel(s[0], s[2], s[4], s[6]);
      return true;
    case 4 * 32 + 8:
      for (; x < width; x += step, s += 2) out[x] = Pixel(s[0], s[0], s[0], s[1]);
      return true;
    case 4 * 32 + 16:
      for (; x < width; x += step, s += 4) out[x] = Pixel(s[0], s[0], s[0], s[2]);
      return true;
    case 2 * 32 + 8:
      for (; x < width; x += step, s += 3) {
        const bool keyed = hasColourKey_ && s[0] == key[0] && s[1] == key[1] && s[2] == key[2];
        out[x] = keyed ? 0 : Pixel(s[0], s[1], s[2], 255);
      }
      return true;
    case 2 * 32 + 16:
      for (; x < width; x += step, s += 6) {
        const bool keyed = hasColourKey_ && BigEndian16(s) == key[0] && BigEndian16(s + 2) == key[1] &&
                           BigEndian16(s + 4) == key[2];
        out[x] = keyed ? 0 : Pixel(s[0], s[2], s[4], 255);
      }
      return true;
    case 0 * 32 + 16:
      for (; x < width; x += step, s += 2) {
        const bool keyed = hasColourKey_ && BigEndian16(s) == key[0];
        out[x] = keyed ? 0 : Pixel(s[0], s[0], s[0], 255);
      }
      return true;
    case 0 * 32 + 8:
    case 3 * 32 + 8:
      for (; x < width; x += step, ++s) {
        if (*s >= lookupSize_) return false;
        out[x] = lookup_[*s];
      }
      return true;
    default: {
      // 1, 2 or 4 bits a sample, the most significant first.
      const int depth = bitDepth_;
      const unsigned mask = (1u << depth) - 1;
      int shift = 8 - depth;
      for (; x < width; x += step) {
        const unsigned index = (*s >> shift) & mask;
        if (shift == 0) {
          ++s;
          shift = 8 - depth;
        } else {
          shift -= depth;
        }
        if (index >= lookupSize_) return false;
        out[x] = lookup_[index];
      }
      return true;
    }
  }
}

}  // namespace melodeck
