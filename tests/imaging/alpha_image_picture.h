#pragma once
// A small asymmetric picture for the copy and transformation tests, with top-down access.

#include "imaging/alpha_image.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace melodeck::test {

using Bgra = std::array<std::uint8_t, 4>;

inline std::uint8_t* PixelAt(const cAlphaImage& image, int x, int y) {
  return image.BitsPointer() + (std::size_t(image.Height() - 1 - y) * image.Width() + x) * 4;
}
inline Bgra At(const cAlphaImage& image, int x, int y) {
  const std::uint8_t* p = PixelAt(image, x, y);
  return {p[0], p[1], p[2], p[3]};
}
inline void Set(cAlphaImage& image, int x, int y, Bgra c) {
  std::uint8_t* p = PixelAt(image, x, y);
  for (int k = 0; k < 4; ++k) p[k] = c[k];
}

// Byte by byte within `tolerance` (the GDI+ layer's blending may round by one).
inline bool Near(const Bgra& a, const Bgra& b, int tolerance) {
  for (int k = 0; k < 4; ++k)
    if (std::abs(int(a[k]) - int(b[k])) > tolerance) return false;
  return true;
}

// Every pixel different (x in blue, y in green), opaque, so flips and shifts show.
inline Bgra Marked(int x, int y) { return {std::uint8_t(10 * x + 5), std::uint8_t(20 * y + 7), 99, 255}; }

inline void Paint(cAlphaImage& image, int w, int h, bool alpha = false, int imageType = 7) {
  image.InitializeDIB(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set(image, x, y, Marked(x, y));
  image.SetAlpha(alpha);
  image.SetImageType(imageType);
}

// The drawing paths: GDI+ on or off, smooth or not, system blend usable or not.
struct DrawPath {
  bool gdiplus, highQuality, alphaBlend;
};
inline constexpr DrawPath kDrawPaths[] = {{true, true, true},  {true, false, false}, {false, true, true},
                                          {false, false, true}, {false, false, false}, {true, false, true}};

inline void UsePath(cAlphaImage& image, const DrawPath& path) {
  image.SetGDIplusEnabled(path.gdiplus);
  image.SetHighQualityInterpolation(path.highQuality);
}

}  // namespace melodeck::test
