#include "platform/gdiplus/source_over.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace melodeck {
namespace {

// Four pixels at a time, as 32-bit lanes, as 16-bit halves and as bytes (GCC vectors: SSE2 on
// x86-64, NEON on ARM, plain code elsewhere).
using U32x4 = std::uint32_t __attribute__((vector_size(16)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using U8x16 = std::uint8_t __attribute__((vector_size(16)));

// Every channel times a factor of 0..255 (`factor` holds it in both 16-bit halves of a lane),
// divided by 255 the way QPainter's raster blends round: (x + x / 256 + 128) / 256.
inline U32x4 ByteMul(U32x4 p, U32x4 factor) {
  U16x8 rb = reinterpret_cast<U16x8>(p & 0x00FF00FFu) * reinterpret_cast<U16x8>(factor);
  U16x8 ag = reinterpret_cast<U16x8>((p >> 8) & 0x00FF00FFu) * reinterpret_cast<U16x8>(factor);
  rb = (rb + (rb >> 8) + 0x80) >> 8;
  ag = (ag + (ag >> 8) + 0x80) >> 8;
  return reinterpret_cast<U32x4>(rb) | reinterpret_cast<U32x4>(ag) << 8;
}

// s + d * (255 - alpha of s) / 255 for four pixels, s first scaled by the constant alpha
// (`alpha`, in both halves of every lane) when `constant`.
inline U32x4 Over(U32x4 d, U32x4 s, U32x4 alpha, bool constant) {
  if (constant) s = ByteMul(s, alpha);
  const U32x4 a = s >> 24;
  return reinterpret_cast<U32x4>(reinterpret_cast<U8x16>(s) +
                                 reinterpret_cast<U8x16>(ByteMul(d, 0x00FF00FFu - (a | a << 16))));
}

// QPainter's constant alpha as a byte: 0..256 scaled to 0..255.
std::uint32_t AlphaByte(int constAlpha) { return static_cast<std::uint32_t>(constAlpha * 255 >> 8); }

#if defined(__x86_64__)

// The same arithmetic on eight pixels in AVX2 registers.
[[gnu::target("avx2")]] inline __m256i ByteMul8(__m256i p, __m256i factor) {
  const __m256i low = _mm256_set1_epi32(0x00FF00FF), half = _mm256_set1_epi16(0x80);
  __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(p, low), factor);
  __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(p, 8), factor);
  rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
  ag = _mm256_andnot_si256(low, _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half));
  return _mm256_or_si256(rb, ag);
}

[[gnu::target("avx2")]] inline __m256i Over8(__m256i d, __m256i s) {
  // Each pixel's alpha byte into the low bytes of both its 16-bit halves, zeros above.
  const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7,
                                          -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi32(0x00FF00FF), _mm256_shuffle_epi8(s, spread));
  return _mm256_add_epi8(s, ByteMul8(d, inverse));
}

// `n` pixels, a multiple of eight, from `dst` (best 32-byte aligned) on. Transparent groups
// (premultiplied, so all zero) are skipped; with the full alpha, opaque groups are copied.
template <bool kConstant>
[[gnu::target("avx2")]] inline void SourceOverBodyAvx2(std::uint32_t* dst, const std::uint32_t* src, int n,
                                                       __m256i factor) {
  const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  for (int i = 0; i < n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    auto* out = reinterpret_cast<__m256i*>(dst + i);
    if constexpr (kConstant) {
      if (_mm256_testz_si256(s, s)) continue;
      _mm256_storeu_si256(out, Over8(_mm256_loadu_si256(out), ByteMul8(s, factor)));
    } else {
      if (_mm256_testz_si256(s, alphas)) continue;
      if (_mm256_testc_si256(s, alphas)) {
        _mm256_storeu_si256(out, s);
        continue;
      }
      _mm256_storeu_si256(out, Over8(_mm256_loadu_si256(out), s));
    }
  }
}

// One row cut for the eight-pixel way: its first pixels up to a 32-byte boundary of the
// destination, and its last ones, go the four-pixel way.
struct RowParts {
  std::uint32_t* dst = nullptr;
  const std::uint32_t* src = nullptr;
  int head = 0, body = 0, tail = 0;

  void Cut(std::uint32_t* d, const std::uint32_t* s, int n) {
    dst = d;
    src = s;
    head = std::min(n, static_cast<int>((0 - reinterpret_cast<std::uintptr_t>(d)) >> 2 & 7));
    body = (n - head) & ~7;
    tail = n - head - body;
  }
};

// With the full alpha most groups are copied or skipped, so memory sets the pace: blocks of four
// rows side by side, 64 pixels of each in turn, keep the processor's prefetching ahead in the
// picture whose rows run downwards in memory.
[[gnu::target("avx2")]] void SourceOverRowsFullAvx2(std::uint32_t* dst, std::ptrdiff_t dstStride,
                                                    const std::uint32_t* src, std::ptrdiff_t srcStride, int n,
                                                    int rows) {
  constexpr int kBlock = 4, kStretch = 64;
  for (int r0 = 0; r0 < rows; r0 += kBlock) {
    const int m = std::min(kBlock, rows - r0);
    RowParts parts[kBlock];
    int longest = 0;
    for (int r = 0; r < m; ++r) {
      RowParts& p = parts[r];
      p.Cut(dst + (r0 + r) * dstStride, src + (r0 + r) * srcStride, n);
      SourceOverRowPortable(p.dst, p.src, p.head, 256);
      longest = std::max(longest, p.body);
    }
    for (int x = 0; x < longest; x += kStretch)
      for (int r = 0; r < m; ++r) {
        const RowParts& p = parts[r];
        if (x < p.body)
          SourceOverBodyAvx2<false>(p.dst + p.head + x, p.src + p.head + x, std::min(kStretch, p.body - x), __m256i{});
      }
    for (int r = 0; r < m; ++r) {
      const RowParts& p = parts[r];
      SourceOverRowPortable(p.dst + p.head + p.body, p.src + p.head + p.body, p.tail, 256);
    }
  }
}

// With a constant alpha every pixel of both pictures is read and blended: blocks of eight rows
// go in the source's memory order, the rows within a block in the destination's, while the next
// block's source rows are fetched ahead into the cache.
[[gnu::target("avx2")]] void SourceOverRowsConstantAvx2(std::uint32_t* dst, std::ptrdiff_t dstStride,
                                                        const std::uint32_t* src, std::ptrdiff_t srcStride, int n,
                                                        int rows, int constAlpha) {
  constexpr int kBlock = 8, kStretch = 64;
  const std::uint32_t k = AlphaByte(constAlpha);
  const __m256i factor = _mm256_set1_epi32(static_cast<int>(k | k << 16));
  const std::size_t rowBytes = static_cast<std::size_t>(n) * 4;
  for (int r0 = 0; r0 < rows; r0 += kBlock) {
    const int m = std::min(kBlock, rows - r0);
    // The next block's source, one cache line per 16 pixels blended here.
    int ahead = r0 + m;
    const int aheadEnd = std::min(rows, ahead + kBlock);
    const char* fetch = ahead < aheadEnd ? reinterpret_cast<const char*>(src + ahead * srcStride) : nullptr;
    const char* fetchEnd = fetch ? fetch + rowBytes : nullptr;
    auto fetchAhead = [&](int lines) {
      for (; fetch && lines > 0; --lines) {
        _mm_prefetch(fetch, _MM_HINT_T1);
        fetch += 64;
        if (fetch < fetchEnd) continue;
        if (++ahead == aheadEnd) {
          fetch = nullptr;
          return;
        }
        fetch = reinterpret_cast<const char*>(src + ahead * srcStride);
        fetchEnd = fetch + rowBytes;
      }
    };
    for (int q = 0; q < m; ++q) {
      const int r = r0 + (dstStride < 0 ? m - 1 - q : q);
      RowParts p;
      p.Cut(dst + r * dstStride, src + r * srcStride, n);
      SourceOverRowPortable(p.dst, p.src, p.head, constAlpha);
      for (int x = 0; x < p.body; x += kStretch) {
        fetchAhead(kStretch / 16);
        SourceOverBodyAvx2<true>(p.dst + p.head + x, p.src + p.head + x, std::min(kStretch, p.body - x), factor);
      }
      SourceOverRowPortable(p.dst + p.head + p.body, p.src + p.head + p.body, p.tail, constAlpha);
    }
  }
}

const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

#endif

}  // namespace

void SourceOverRowPortable(std::uint32_t* dst, const std::uint32_t* src, int n, int constAlpha) {
  if (constAlpha <= 0 || n <= 0) return;
  const bool constant = constAlpha < 256;
  const std::uint32_t k = AlphaByte(constAlpha);
  const U32x4 alpha = U32x4{} + (k | k << 16);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // The quick tests of the AVX2 way: with the full alpha, transparent pixels (premultiplied,
    // so zero) are skipped and opaque ones copied; with a constant alpha only zeros are skipped.
    constexpr std::uint64_t kAlphas = 0xFF000000FF000000u;
    std::uint64_t w[2];
    std::memcpy(w, src + i, sizeof w);
    if (((w[0] | w[1]) & (constant ? ~std::uint64_t{0} : kAlphas)) == 0) continue;
    if (!constant && (w[0] & w[1] & kAlphas) == kAlphas) {
      std::memcpy(dst + i, w, sizeof w);
      continue;
    }
    U32x4 s, d;
    std::memcpy(&s, src + i, sizeof s);
    std::memcpy(&d, dst + i, sizeof d);
    d = Over(d, s, alpha, constant);
    std::memcpy(dst + i, &d, sizeof d);
  }
  if (i == n) return;
  // The last one to three pixels through the same arithmetic, in a padded set of four.
  const std::size_t rest = static_cast<std::size_t>(n - i) * 4;
  U32x4 s{}, d{};
  std::memcpy(&s, src + i, rest);
  std::memcpy(&d, dst + i, rest);
  d = Over(d, s, alpha, constant);
  std::memcpy(dst + i, &d, rest);
}

void SourceOverRowsPortable(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src,
                            std::ptrdiff_t srcStride, int n, int rows, int constAlpha) {
  for (int r = 0; r < rows; ++r) SourceOverRowPortable(dst + r * dstStride, src + r * srcStride, n, constAlpha);
}

void SourceOverRows(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
                    int n, int rows, int constAlpha) {
  if (constAlpha <= 0 || n <= 0) return;
#if defined(__x86_64__)
  if (kHasAvx2) {
    if (constAlpha >= 256) SourceOverRowsFullAvx2(dst, dstStride, src, srcStride, n, rows);
    else SourceOverRowsConstantAvx2(dst, dstStride, src, srcStride, n, rows, constAlpha);
    return;
  }
#endif
  SourceOverRowsPortable(dst, dstStride, src, srcStride, n, rows, constAlpha);
}

}  // namespace melodeck
