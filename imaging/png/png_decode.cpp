// Inflating, unfiltering, Adam7 and the conversion into premultiplied pixels.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Blue, green, red, alpha in memory; colours premultiplied with truncation. Without a
// branch: alpha 255 keeps each colour and alpha 0 gives 0 by the same arithmetic.
inline std::uint32_t Pixel(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return a << 24 | Div255(r * a) << 16 | Div255(g * a) << 8 | Div255(b * a);
}

inline std::uint32_t Opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | r << 16 | g << 8 | b;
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

#if defined(__SSE2__)
// Sub, Average and Paeth for 3- and 4-byte pixels, one pixel at a time in SIMD lanes (the
// pixel to the left is a dependency, so the lanes are the pixel's bytes).
// Three-byte pixels are put together in a register: a partial copy through memory would
// stall the load behind the stores.
template <int D>
__m128i LoadPixel(const std::uint8_t* p) {
  std::uint32_t v;
  if constexpr (D == 4) {
    std::memcpy(&v, p, 4);
  } else {
    v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
  }
  return _mm_cvtsi32_si128(int(v));
}
template <int D>
void StorePixel(std::uint8_t* p, __m128i v) {
  const auto x = std::uint32_t(_mm_cvtsi128_si32(v));
  if constexpr (D == 4) {
    std::memcpy(p, &x, 4);
  } else {
    p[0] = std::uint8_t(x);
    p[1] = std::uint8_t(x >> 8);
    p[2] = std::uint8_t(x >> 16);
  }
}

template <int D>
bool UnfilterSimd(int filter, std::uint8_t* row, const std::uint8_t* prev, std::int64_t n) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero, c = zero;  // left and upper-left, unpacked to 16 bits for Paeth
  switch (filter) {
    case 1:
      for (std::int64_t i = 0; i < n; i += D) {
        a = _mm_add_epi8(a, LoadPixel<D>(row + i));
        StorePixel<D>(row + i, a);
      }
      return true;
    case 3:
      for (std::int64_t i = 0; i < n; i += D) {
        const __m128i b = LoadPixel<D>(prev + i);
        // floor((a + b) / 2): the rounded-up mean less the odd bit
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
        a = _mm_add_epi8(LoadPixel<D>(row + i), mean);
        StorePixel<D>(row + i, a);
      }
      return true;
    case 4:
      for (std::int64_t i = 0; i < n; i += D) {
        const __m128i b = _mm_unpacklo_epi8(LoadPixel<D>(prev + i), zero);
        const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
        const __m128i pa = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
        const __m128i pb = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
        const __m128i sum = _mm_add_epi16(bc, ac);
        const __m128i pc = _mm_max_epi16(sum, _mm_sub_epi16(zero, sum));
        // a when pa <= pb, else b; then c when pc is smaller still.
        const __m128i takeB = _mm_cmplt_epi16(pb, pa);
        const __m128i ab = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, a));
        const __m128i pab = _mm_min_epi16(pa, pb);
        const __m128i takeC = _mm_cmplt_epi16(pc, pab);
        const __m128i pred = _mm_or_si128(_mm_and_si128(takeC, c), _mm_andnot_si128(takeC, ab));
        const __m128i x = _mm_add_epi8(LoadPixel<D>(row + i), _mm_packus_epi16(pred, pred));
        StorePixel<D>(row + i, x);
        a = _mm_unpacklo_epi8(x, zero);
        c = b;
      }
      return true;
  }
  return false;
}
#endif

void UnfilterRow(int distance, int filter, std::uint8_t* row, const std::uint8_t* prev, std::int64_t n) {
#if defined(__SSE2__)
  if (filter != 2 && distance == 4 && UnfilterSimd<4>(filter, row, prev, n)) return;
  if (filter != 2 && distance == 3 && UnfilterSimd<3>(filter, row, prev, n)) return;
#endif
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

// With zlib the rows are inflated one at a time straight into the conversion; the result is
// the one that uncompress into a buffer of the expected size would lead to. When zlib is
// absent or refuses the data, the own inflater fills such a buffer.
bool cPNGparser::DecodeImageData(ByteView idat) {
  BuildPalette();
  if (CurrentImagingCaps().zlibUncompress) {
    if (!host_->InitializeDIB(Width, Height)) return false;
    const int decoded = DecodeWithZlib(idat);
    if (decoded == 1) return Finish();
    host_->DestroyDIB();
    if (decoded == 0) return false;
  }
  return DecodeWithOwnInflater(idat);
}

bool cPNGparser::Finish() {
  host_->SetAlpha(colourType_ == 2 || colourType_ == 4 || colourType_ == 6 || hasColourKey_ || trnsRead_);
  host_->SetImageType(10);
  return true;
}

// 1: decoded; 0: the inflated rows hold a fault; -1: uncompress would have failed.
int cPNGparser::DecodeWithZlib(ByteView idat) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return -1;
  const struct End {
    z_stream* z;
    ~End() { inflateEnd(z); }
  } end{&z};
  z.next_in = const_cast<Bytef*>(idat.data());
  z.avail_in = uInt(idat.size());
  bool ended = false;
  // n bytes into out, zeros behind the end of the stream; false where uncompress fails.
  const auto fill = [&](std::uint8_t* out, std::int64_t n) {
    z.next_out = out;
    z.avail_out = uInt(n);
    while (z.avail_out > 0 && !ended) {
      const int rc = inflate(&z, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        ended = true;
      } else if (rc != Z_OK) {
        return false;  // bad data, or input that ends first
      }
    }
    std::memset(z.next_out, 0, z.avail_out);
    return true;
  };

  const std::int64_t widest = RowBytes(Width) + 1;
  std::vector<std::uint8_t> rows(std::size_t(2 * widest));
  std::int64_t consumed = 0;
  bool second = false;
  bool failed = false;
  const int walked = WalkRows([&](std::int64_t stride) -> std::uint8_t* {
    std::uint8_t* row = rows.data() + (second ? widest : 0);
    second = !second;
    consumed += stride;
    if (fill(row, stride)) return row;
    failed = true;
    return nullptr;
  });
  if (failed) return -1;
  if (walked == 0) return 0;
  // The buffer uncompress would have filled holds a few bytes more for Adam7 passes that
  // have rows but no columns; the stream must end within it.
  if (!ended) {
    std::vector<std::uint8_t> rest(std::size_t(expectedSize_ - consumed) + 1);
    if (!fill(rest.data(), expectedSize_ - consumed)) return -1;
    z.next_out = rest.data();
    z.avail_out = 0;
    int rc = Z_OK;
    while (!ended && (rc = inflate(&z, Z_NO_FLUSH)) == Z_OK) {
    }
    if (!ended && rc != Z_STREAM_END) return -1;
  }
  return 1;
}

bool cPNGparser::DecodeWithOwnInflater(ByteView idat) {
  const auto size = std::size_t(expectedSize_);
  const std::unique_ptr<std::uint8_t, FreeDeleter> data(static_cast<std::uint8_t*>(std::calloc(size, 1)));
  if (!data || !InflateData(std::span(data.get(), size), std::span(idat.data(), std::size_t(idat.size()))))
    return false;
  if (!host_->InitializeDIB(Width, Height)) return false;
  std::int64_t offset = 0;
  if (WalkRows([&](std::int64_t stride) {
        std::uint8_t* row = data.get() + offset;
        offset += stride;
        return row;
      }) != 1) {
    host_->DestroyDIB();
    return false;
  }
  return Finish();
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

// The stored rows of every pass in stream order (one pass for a plain image; an Adam7 pass
// without columns or rows has no data), each unfiltered in place and converted while it is
// still in the cache. `nextRow(stride)` hands over the next row, filter byte first, valid
// until the row after it is handed over; nullptr ends the walk. An unknown filter byte
// leaves a plain image's row as stored and fails an interlaced one.
// 1: all rows converted; 0: a fault in a row; -1: nextRow ended the walk.
template <typename NextRow>
int cPNGparser::WalkRows(NextRow&& nextRow) {
  std::uint8_t* const bits = host_->BitsPointer();
  const std::int64_t scan = std::int64_t(Width) * 4;
  const std::vector<std::uint8_t> zeros(std::size_t(RowBytes(Width)), 0);
  const bool interlaced = interlace_ != 0;
  for (int pass = interlaced ? 0 : kWholeImage; pass < (interlaced ? 7 : 8); ++pass) {
    const std::int64_t columns = PassColumns(Width, pass), rows = PassRows(Height, pass);
    if (columns == 0 || rows == 0) continue;
    const std::int64_t rowBytes = RowBytes(columns);
    const std::uint8_t* prev = zeros.data();
    std::int64_t y = kStartRow[pass];
    for (std::int64_t r = 0; r < rows; ++r, y += kRowStep[pass]) {
      std::uint8_t* row = nextRow(rowBytes + 1);
      if (!row) return -1;
      const int filter = row[0];
      if (filter > 4 && interlaced) return 0;
      UnfilterRow(filterDistance_, filter, row + 1, prev, rowBytes);
      prev = row + 1;
      if (!ConvertScanline(row + 1, reinterpret_cast<std::uint32_t*>(bits + (Height - 1 - y) * scan), pass))
        return 0;
    }
  }
  return 1;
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
      if (!hasColourKey_) {
        for (; x < width; x += step, s += 3) out[x] = Opaque(s[0], s[1], s[2]);
        return true;
      }
      for (; x < width; x += step, s += 3) {
        const bool keyed = s[0] == key[0] && s[1] == key[1] && s[2] == key[2];
        out[x] = keyed ? 0 : Opaque(s[0], s[1], s[2]);
      }
      return true;
    case 2 * 32 + 16:
      for (; x < width; x += step, s += 6) {
        const bool keyed = hasColourKey_ && BigEndian16(s) == key[0] && BigEndian16(s + 2) == key[1] &&
                           BigEndian16(s + 4) == key[2];
        out[x] = keyed ? 0 : Opaque(s[0], s[2], s[4]);
      }
      return true;
    case 0 * 32 + 16:
      for (; x < width; x += step, s += 2) {
        const bool keyed = hasColourKey_ && BigEndian16(s) == key[0];
        out[x] = keyed ? 0 : Opaque(s[0], s[0], s[0]);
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
