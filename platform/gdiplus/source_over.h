#pragma once

#include <cstdint>

namespace melodeck {

// One row of QPainter's source-over blend of premultiplied pixels (Format_ARGB32_Premultiplied
// in memory), with its rounding and its constant alpha of 0..256 (QPainter's opacity times
// 256, cut off), so the bytes are those of a QPainter::drawImage of the row. `n` pixels of
// `src` onto `dst`; the two must not overlap. Uses AVX2 when the processor has it.
void SourceOverRow(std::uint32_t* dst, const std::uint32_t* src, int n, int constAlpha);

// The same without AVX2, on any processor (tests hold both ways to QPainter's bytes).
void SourceOverRowPortable(std::uint32_t* dst, const std::uint32_t* src, int n, int constAlpha);

}  // namespace melodeck
