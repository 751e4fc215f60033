#pragma once

#include <cstdint>

namespace melodeck {

// Limits on pictures from outside: no side above 16384 pixels, no picture above 64 Mpixel,
// no image file above 128 MiB. Sizes from files are compared in 64 bits before anything is
// allocated.
constexpr std::int64_t kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = 64LL * 1024 * 1024;
constexpr std::int64_t kMaxImageFileBytes = 128LL * 1024 * 1024;

constexpr bool ImageSizeAllowed(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

}  // namespace melodeck
