#pragma once

#include <cstddef>
#include <cstdint>

namespace melodeck {

// Rows of QPainter's source-over blend of premultiplied pixels (Format_ARGB32_Premultiplied
// in memory), with its rounding and its constant alpha of 0..256 (QPainter's opacity times
// 256, cut off), so the bytes are those of a QPainter::drawImage of the rows. `rows` rows of `n`
// pixels of `src` onto `dst`, row r at `src + r * srcStride` and `dst + r * dstStride` (in
// pixels, either way up); nothing of the source may overlap the destination. Fastest with the
// source rows in memory order (a positive `srcStride`). Uses AVX2 when the processor has it.
void SourceOverRows(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
                    int n, int rows, int constAlpha);

// The same without AVX2, on any processor (tests hold both ways to QPainter's bytes), and one
// row of it.
void SourceOverRowsPortable(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src,
                            std::ptrdiff_t srcStride, int n, int rows, int constAlpha);
void SourceOverRowPortable(std::uint32_t* dst, const std::uint32_t* src, int n, int constAlpha);

}  // namespace melodeck
