#pragma once

#include <cstdint>
#include <span>

namespace melodeck {

// The PNG decoder's own inflater, used when zlib's uncompress is absent or has failed.
// Inflates the zlib stream `in` (RFC 1950 wrapper around RFC 1951 data) into `out`, filling
// it from index 0. The two header bytes are skipped unexamined and the Adler-32 trailer is
// never read. Answers true when the final block ended without a fault; output that ends
// early leaves the rest of `out` as it was (the caller hands in a zeroed buffer).
// Never reads outside `in`, never writes outside `out`, and always ends: every step
// consumes input bits or fails.
bool InflateData(std::span<std::uint8_t> out, std::span<const std::uint8_t> in);

}  // namespace melodeck
