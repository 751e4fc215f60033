#include "platform/gdiplus/source_over.h"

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
  const __m256i a = _mm256_srli_epi32(s, 24);
  const __m256i inverse =
      _mm256_sub_epi16(_mm256_set1_epi32(0x00FF00FF), _mm256_or_si256(a, _mm256_slli_epi32(a, 16)));
  return _mm256_add_epi8(s, ByteMul8(d, inverse));
}

[[gnu::target("avx2")]] void SourceOverRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int n, int constAlpha) {
  // Up to the destination's next 32-byte boundary, and the last pixels, the four-pixel way.
  int i = 0;
  while (i < n && (reinterpret_cast<std::uintptr_t>(dst + i) & 31) != 0) ++i;
  if (i + 8 > n) {
    SourceOverRowPortable(dst, src, n, constAlpha);
    return;
  }
  SourceOverRowPortable(dst, src, i, constAlpha);
  const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  if (constAlpha >= 256) {
    for (; i + 8 <= n; i += 8) {
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
      if (_mm256_testz_si256(s, alphas)) continue;  // all transparent: premultiplied, so all zero
      auto* out = reinterpret_cast<__m256i*>(dst + i);
      if (_mm256_testc_si256(s, alphas)) {
        _mm256_store_si256(out, s);
        continue;
      }
      _mm256_store_si256(out, Over8(_mm256_load_si256(out), s));
    }
  } else {
    const std::uint32_t k = AlphaByte(constAlpha);
    const __m256i factor = _mm256_set1_epi32(static_cast<int>(k | k << 16));
    for (; i + 8 <= n; i += 8) {
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
      if (_mm256_testz_si256(s, s)) continue;
      auto* out = reinterpret_cast<__m256i*>(dst + i);
      _mm256_store_si256(out, Over8(_mm256_load_si256(out), ByteMul8(s, factor)));
    }
  }
  SourceOverRowPortable(dst + i, src + i, n - i, constAlpha);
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

void SourceOverRow(std::uint32_t* dst, const std::uint32_t* src, int n, int constAlpha) {
#if defined(__x86_64__)
  if (kHasAvx2 && constAlpha > 0) {
    SourceOverRowAvx2(dst, src, n, constAlpha);
    return;
  }
#endif
  SourceOverRowPortable(dst, src, n, constAlpha);
}

}  // namespace melodeck
