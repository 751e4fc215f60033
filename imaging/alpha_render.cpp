// cAlphaImage::Render and the image's own drawing routines.
#include "imaging/alpha_image.h"
#include "imaging/gdiplus_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace melodeck {
namespace {

// Pixels bottom row first, `width` a row, as the image and the own buffers keep them.
struct Rows {
  const std::uint32_t* base = nullptr;
  int width = 0;
  int rows = 0;
  // No bounds are checked here; callers clamp or clip the row first. The cast makes the offset
  // pointer-sized before it is multiplied.
  const std::uint32_t* row(std::int64_t r) const { return base + static_cast<std::ptrdiff_t>(r) * width; }
};

// One axis of a resampling: the two source indices and the weight of the second (1/65536).
struct Tap {
  std::int32_t i0;
  std::int32_t i1;
  // Stays below 65536 and is 0 whenever both indices are equal, so a weight of 0 means that the
  // first index alone decides.
  std::uint32_t w;
};

constexpr std::uint32_t kOne = 65536;

// The limits are applied in 64 bits and the value is narrowed afterwards, so a far-off position
// can't wrap around into the range.
std::int32_t Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

// Bilinear taps at positions origin + (k + skip) * ratio, both neighbours kept inside [lo, hi]
// (a sprite-sheet rectangle takes no colour from outside itself).
void BilinearTaps(std::vector<Tap>& taps, std::int64_t n, std::int64_t skip, double ratio, double origin,
                  std::int64_t lo, std::int64_t hi) {
  taps.resize(static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) {
    // Doubling two pixels to four, with ratio 0.5 and origin -0.25, gives positions -0.25, 0.25,
    // 0.75 and 1.25. The second takes indices 0 and 1 with weight 16384; the first and last are
    // clamped to a single pixel.
    const double pos = static_cast<double>(k + skip) * ratio + origin;
    const double fl = std::floor(pos);
    const auto i = static_cast<std::int64_t>(fl);
    std::uint32_t w = static_cast<std::uint32_t>(std::lround((pos - fl) * kOne));
    std::int32_t i0 = Clamp(i, lo, hi), i1 = Clamp(i + 1, lo, hi);
    if (w >= kOne) {  // rounding reached the next pixel
      i0 = i1;
      w = 0;
    }
    taps[static_cast<std::size_t>(k)] = {i0, i1, i0 == i1 ? 0u : w};
  }
}

// Bilinear interpolation of four pixels with weights in 1/256, two channels per 32-bit lane
// pair: each output byte is within one of the exact weighted sum.
inline std::uint64_t Spread(std::uint32_t p) {
  // Gives each byte a 16-bit lane of its own, leaving room for a product: 0x11223344 becomes
  // 0x0011003300220044. Gather is the inverse.
  return (p & 0x00FF00FFu) | static_cast<std::uint64_t>((p >> 8) & 0x00FF00FFu) << 32;
}
inline std::uint32_t Gather(std::uint64_t v) {
  return static_cast<std::uint32_t>(v & 0x00FF00FFu) | (static_cast<std::uint32_t>(v >> 32) & 0x00FF00FFu) << 8;
}
inline std::uint64_t LerpSpread(std::uint64_t a, std::uint64_t b, std::uint32_t w) {  // w in 0..256
  // The two weights add up to 256, so a lane reaches at most 255 * 256 = 65280 and never carries
  // into its neighbour. All four channels are therefore mixed in one step.
  return (a * (256 - w) + b * w) >> 8 & 0x00FF00FF00FF00FFull;
}
inline std::uint32_t Bilinear(const std::uint32_t* r0, const std::uint32_t* r1, const Tap& tx, std::uint32_t wy) {
  // Only the upper 8 bits of the weights are used, giving 0 to 255; the second pixel never gets
  // the full 256.
  const std::uint32_t wx = tx.w >> 8, vy = wy >> 8;
  const std::uint64_t lo = LerpSpread(Spread(r0[tx.i0]), Spread(r0[tx.i1]), wx);
  // With no vertical weight the second row is not read at all.
  if (vy == 0) return Gather(lo);
  const std::uint64_t hi = LerpSpread(Spread(r1[tx.i0]), Spread(r1[tx.i1]), wx);
  return Gather(LerpSpread(lo, hi, vy));
}

// Premultiplied source over destination with the opacity byte k, the destination's fourth
// byte untouched, all divisions truncating; a channel that would pass 255 keeps its value.
inline std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t s, std::uint32_t k) {
  const std::uint32_t a = s >> 24;
  if (a == 0) return d;
  // The same result as the general formula, since inv would be 0; the destination still keeps its
  // own fourth byte.
  if (k == 255 && a == 255) return (s & 0x00FFFFFFu) | (d & 0xFF000000u);
  std::uint32_t out = d & 0xFF000000u;
  if (k == 255) {
    // The source colour is already multiplied by its alpha, so just the destination is scaled.
    // Source 50 with alpha 128 over 200 gives 127 * 200 / 255 = 99, plus 50, so 149.
    const std::uint32_t inv = 255 - a;
    for (int c = 0; c < 24; c += 8) {
      const std::uint32_t dc = (d >> c) & 0xFF;
      const std::uint32_t v = inv * dc / 255 + ((s >> c) & 0xFF);
      out |= (v > 255 ? dc : v) << c;
    }
  } else {
    // Opacity weakens both the source colour and its alpha. An opaque 100 over 200 with k = 128
    // gives inv = 127 and (25400 + 12800) / 255 = 149.
    const std::uint32_t inv = 255 - a * k / 255;
    for (int c = 0; c < 24; c += 8) {
      const std::uint32_t dc = (d >> c) & 0xFF;
      const std::uint32_t v = (inv * dc + ((s >> c) & 0xFF) * k) / 255;
      out |= (v > 255 ? dc : v) << c;
    }
  }
  return out;
}

// Division by 255 rounded to the nearest, without a divide, for products of two bytes: 127 gives 0
// and 128 gives 1.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// The system blend: every channel, the fourth included, is source * k + destination * (1 -
// alpha * k), rounded; without per-pixel alpha the source counts as opaque.
inline std::uint32_t SystemBlendPixel(std::uint32_t d, std::uint32_t s, std::uint32_t k, bool perPixel) {
  const std::uint32_t a = perPixel ? Div255((s >> 24) * k) : k;
  if (a == 255 && k == 255) return s;
  // Source 100 with alpha 128 over 200 at k = 255 gives a = 128 and inv = 127, hence 100 + 100 =
  // 200.
  const std::uint32_t inv = 255 - a;
  std::uint32_t out = 0;
  for (int c = 0; c < 32; c += 8) {
    const std::uint32_t v = Div255(((s >> c) & 0xFF) * k) + Div255(((d >> c) & 0xFF) * inv);
    // The cap is needed because a colour larger than its alpha can push the sum past 255, which
    // would spill into the next channel.
    out |= std::min<std::uint32_t>(v, 255) << c;
  }
  return out;
}

// Ends of runs of opaque pixels, of pixels with alpha 0 and of empty pixels, four at a time.
inline std::int64_t OpaqueRunEnd(const std::uint32_t* in, std::int64_t i, std::int64_t n) {
  while (i + 4 <= n && (in[i] & in[i + 1] & in[i + 2] & in[i + 3]) >= 0xFF000000u) i += 4;
  while (i < n && in[i] >= 0xFF000000u) ++i;
  return i;
}
// ORing four pixels stays below 0x01000000 only if all four alphas are 0; the opaque scan ANDs
// them for the opposite test. Colours left in such pixels don't matter to BlendPixel, which
// ignores a source with alpha 0.
inline std::int64_t ClearRunEnd(const std::uint32_t* in, std::int64_t i, std::int64_t n) {
  while (i + 4 <= n && (in[i] | in[i + 1] | in[i + 2] | in[i + 3]) < 0x01000000u) i += 4;
  while (i < n && in[i] < 0x01000000u) ++i;
  return i;
}
// Stricter than ClearRunEnd because the system blend adds the source colour even where alpha is 0.
// Only a pixel that is zero throughout leaves the destination unchanged.
inline std::int64_t EmptyRunEnd(const std::uint32_t* in, std::int64_t i, std::int64_t n) {
  while (i + 4 <= n && (in[i] | in[i + 1] | in[i + 2] | in[i + 3]) == 0) i += 4;
  while (i < n && in[i] == 0) ++i;
  return i;
}

// A row of BlendPixel: opaque runs copy their colours, transparent runs are skipped.
void BlendRow(std::uint32_t* out, const std::uint32_t* in, std::int64_t n, std::uint32_t k) {
  std::int64_t i = 0;
  // The pixel at i already meets the condition of the run it starts, so each branch moves i
  // forward by at least one and the loop ends.
  while (i < n) {
    const std::uint32_t a = in[i] >> 24;
    if (a == 255 && k == 255) {
      const std::int64_t j = OpaqueRunEnd(in, i, n);
      for (std::int64_t m = i; m < j; ++m) out[m] = (in[m] & 0x00FFFFFFu) | (out[m] & 0xFF000000u);
      i = j;
    } else if (a == 0) {
      i = ClearRunEnd(in, i, n);
    } else {
      out[i] = BlendPixel(out[i], in[i], k);
      ++i;
    }
  }
}

void SystemBlendRow(std::uint32_t* out, const std::uint32_t* in, std::int64_t n, std::uint32_t k, bool perPixel) {
  if (k == 255 && !perPixel) {  // constant alpha 255: a copy
    std::memcpy(out, in, static_cast<std::size_t>(n) * 4);
    return;
  }
  std::int64_t i = 0;
  while (i < n) {
    const std::uint32_t s = in[i];
    // Per-pixel alpha is on whenever this holds, as the other case returned above. An opaque
    // source at full opacity replaces all four bytes, so whole runs can be copied.
    if (k == 255 && s >= 0xFF000000u) {
      const std::int64_t j = OpaqueRunEnd(in, i, n);
      std::memcpy(out + i, in + i, static_cast<std::size_t>(j - i) * 4);
      // Without per-pixel alpha a zero pixel counts as opaque black and can't be skipped, which is
      // why the next test also asks for perPixel.
      i = j;
    } else if (s == 0 && perPixel) {
      i = EmptyRunEnd(in, i, n);
    } else {
      out[i] = SystemBlendPixel(out[i], s, k, perPixel);
      ++i;
    }
  }
}

// Both buffers are shared by all images, so two draws must not use them at the same time, and
// their contents last only until the next Render that takes this path.
PixelBuffer& Scratch(int which) {
  static PixelBuffer buffers[2];  // the mirror and scale buffers, kept for the next draw
  return buffers[which];
}

}  // namespace

// Tries three ways in turn: GDI+, the system-style blend of AlphaBlendInto, and last the own chain
// of mirroring, scaling and blending. A source size of 0 means the whole picture's, a destination
// size of 0 the picture's own, and a negative destination size mirrors. Opacity 0 draws nothing
// and succeeds.
bool cAlphaImage::Render(DeviceContext* destinationDC, int destX, int destY, int destWidth, int destHeight, int SrcX,
                         int SrcY, int srcWidth, int srcHeight, int Opacity, bool Blend, bool SetHalfTone) {
  if (Handle() == 0 || !destinationDC || srcWidth < 0 || srcHeight < 0) return false;
  if (Opacity == 0) return true;
  // Opacity counts by its size modulo 100, with full hundreds meaning 100: 250 gives 50, -30 gives
  // 30 and 200 gives 100. The absolute value is taken in 64 bits because the smallest int has no
  // positive counterpart.
  int opacity = static_cast<int>(std::llabs(std::int64_t{Opacity}) % 100);
  if (opacity == 0) opacity = 100;
  if (srcWidth == 0) srcWidth = width_;
  if (srcHeight == 0) srcHeight = height_;
  if (SrcX < 0) SrcX = 0;
  if (SrcY < 0) SrcY = 0;
  if (destWidth == 0) destWidth = width_;
  if (destHeight == 0) destHeight = height_;
  if (destWidth == INT32_MIN || destHeight == INT32_MIN) return false;  // no mirrored size in 32 bits
  if (std::int64_t{SrcX} + srcWidth > width_ || std::int64_t{SrcY} + srcHeight > height_) return false;

  const bool gdiplus = isGDIplusEnabled();
  const bool systemBlend = isAlphaBlendFriendly();
  const bool mirrored = destWidth < 0 || destHeight < 0;
  if (gdiplus && (highQualityInterpolation_ || !systemBlend))
    return cGDIPlus().RenderGDIplus(*this, destinationDC, 0, opacity, destX, destY, destWidth, destHeight, SrcX, SrcY,
                                    srcWidth, srcHeight, highQualityInterpolation_);

  const int opacityByte = opacity * 255 / 100;
  if (systemBlend && !highQualityInterpolation_ && !mirrored) {
    int previousMode = 0;
    // The stretch mode belongs to the caller's context, so it is remembered here and put back
    // after the blend. A value of 0 means there is nothing to restore.
    if (SetHalfTone) previousMode = SetStretchBltMode(destinationDC, HALFTONE);
    // Smoothing follows the mode the context has now, so a context already set to HALFTONE is
    // smoothed even when SetHalfTone is false.
    const bool ok = AlphaBlendInto(destinationDC, destX, destY, destWidth, destHeight, SrcX, SrcY, srcWidth, srcHeight,
                                   opacityByte, alpha_ && Blend, destinationDC->stretchMode == HALFTONE);
    if (previousMode) SetStretchBltMode(destinationDC, previousMode);
    return ok;
  }

  const PixelView& dest = destinationDC->bitmap;
  PixelBuffer& mirror = Scratch(0);
  PixelBuffer& scaled = Scratch(1);
  // BlendIntoDC takes an empty scaled buffer as the sign to read the image itself, and
  // ScaleIntoBuffer judges the mirror in the same way. Leftovers of an earlier draw would be
  // painted instead.
  mirror.clear();
  scaled.clear();
  // Source sizes are positive by now, so a mirrored draw always differs and enters here, even at
  // its original size. Only an unmirrored draw at equal size skips both buffers.
  if (srcWidth != destWidth || srcHeight != destHeight) {
    MirrorIntoBuffer(SrcX, SrcY, srcWidth, srcHeight, destWidth, destHeight, mirror);
    if (!ScaleIntoBuffer(dest, scaled, mirror, nullptr, SrcX, SrcY, srcWidth, srcHeight, destX, destY, destWidth,
                         destHeight))
      return false;
  }
  return BlendIntoDC(dest, scaled, SrcX, SrcY, destX, destY, destWidth, destHeight, opacityByte);
}

// Does nothing for positive sizes and leaves the mirror untouched. Otherwise it fills the mirror
// with the flipped, unscaled rectangle and rewrites the caller's variables to match: source corner
// 0, 0 and positive sizes.
void cAlphaImage::MirrorIntoBuffer(int& SrcX, int& SrcY, int srcWidth, int srcHeight, int& destWidth,
                                   int& destHeight, PixelBuffer& mirror) const {
  if (destWidth >= 1 && destHeight >= 1) return;
  const bool leftRight = destWidth < 1;
  const bool topBottom = destHeight < 1;
  mirror.reset(srcWidth, srcHeight);
  const Rows image{reinterpret_cast<const std::uint32_t*>(bits_.get()), width_, height_};
  for (int j = 0; j < srcHeight; ++j) {  // output rows from the top
    // Picture rows (top-down) read for output row j.
    const int pictureRow = topBottom ? height_ - 1 - SrcY - j : SrcY + j;
    const std::uint32_t* in = image.row(height_ - 1 - pictureRow);
    std::uint32_t* out = mirror.row(srcHeight - 1 - j);
    if (leftRight) {
      // In a flipped direction the source offset counts from the opposite edge. With width 100,
      // SrcX 10 and srcWidth 20, columns 89 down to 70 are read.
      const int first = width_ - SrcX - 1;
      for (int i = 0; i < srcWidth; ++i) out[i] = in[first - i];
    } else {
      std::copy(in + SrcX, in + SrcX + srcWidth, out);
    }
  }
  SrcX = SrcY = 0;
  destWidth = std::abs(destWidth);
  destHeight = std::abs(destHeight);
}

// With a target, its whole area is filled. Without one, only the part that will show in destBitmap
// is scaled, and destWidth and destHeight return with that clipped size. The source is the mirror
// if it holds anything, else the image.
bool cAlphaImage::ScaleIntoBuffer(const PixelView& destBitmap, PixelBuffer& scaled, PixelBuffer& mirror,
                                  cAlphaImage* target, int SrcX, int SrcY, int srcWidth, int srcHeight, int destX,
                                  int destY, int& destWidth, int& destHeight) const {
  if (srcWidth == 0) srcWidth = width_;
  if (srcHeight == 0) srcHeight = height_;
  std::int64_t dW, dH, leftSkip = 0, bottomSkip = 0;
  double xr, yr;
  if (target) {
    if (target->Handle() == 0) return false;
    dW = target->Width();
    dH = target->Height();
    xr = double(srcWidth) / double(dW);
    yr = double(srcHeight) / double(dH);
    leftSkip = destX;
    bottomSkip = destY;
  } else {
    dW = std::llabs(std::int64_t{destWidth});
    dH = std::llabs(std::int64_t{destHeight});
    if (dW == 0 || dH == 0) return false;
    std::int64_t boundW = destBitmap.width, boundH = destBitmap.height;
    if (boundW == 0) {
      // A bitmap without a width sets no limit: these bounds are just wide enough that nothing is
      // cut on the right or at the bottom.
      boundW = std::llabs(std::int64_t{destX}) + dW;
      boundH = std::llabs(std::int64_t{destY}) + dH;
    }
    // The ratios come from the full size, before clipping. Taken afterwards, they would squeeze
    // the whole picture into its visible part.
    xr = double(srcWidth) / double(dW);
    yr = double(srcHeight) / double(dH);
    // With destX = -10 and a width of 50, 40 columns remain and sampling starts at scaled column
    // 10.
    if (destX < 0) {
      dW += destX;
      leftSkip = -std::int64_t{destX};
    } else if (destX + dW > boundW) {
      dW = boundW - destX;
    }
    if (dW > boundW) dW = boundW;
    // Rows count from the bottom of the scaled picture.
    if (destY < 0) {
      // The top rows are the last ones in bottom-up order, so cutting them shortens the height and
      // leaves the starting row alone.
      dH += destY;
    } else if (destY + dH > boundH) {
      // What hangs over the lower edge is skipped at the start: bound 100, destY 80 and height 50
      // skip 30 rows and keep 20.
      bottomSkip = dH - (boundH - destY);
      dH = boundH - destY;
    }
    // Still too tall after a cut at the top: destY -10, height 150 and bound 100 leave 140 rows,
    // of which the lowest 40 are skipped.
    if (dH > boundH) {
      bottomSkip = dH - boundH;
      dH = boundH;
    }
  }
  if (dW < 1 || dH < 1) return false;

  const bool fromMirror = !mirror.empty();
  const Rows source = fromMirror ? Rows{mirror.pixels.data(), mirror.width, mirror.height}
                                 : Rows{reinterpret_cast<const std::uint32_t*>(bits_.get()), width_, height_};
  const std::int64_t b = source.rows - srcHeight - SrcY;  // bottom row of the rectangle in storage order
  const std::int64_t colLo = SrcX, colHi = std::int64_t{SrcX} + srcWidth - 1;
  const std::int64_t rowLo = b, rowHi = b + srcHeight - 1;

  std::uint32_t* outBase;
  std::int64_t outWidth;
  if (target) {
    outBase = reinterpret_cast<std::uint32_t*>(target->BitsPointer());
    outWidth = target->Width();
  } else {
    scaled.reset(static_cast<int>(dW), static_cast<int>(dH));
    outBase = scaled.pixels.data();
    outWidth = dW;
  }

  if (!highQualityInterpolation_) {
    // The source column for each output column is worked out once and reused for every row.
    std::vector<std::int32_t> cols(static_cast<std::size_t>(dW));
    for (std::int64_t x = 0; x < dW; ++x)
      cols[static_cast<std::size_t>(x)] =
          Clamp(static_cast<std::int64_t>(std::floor(double(x + leftSkip) * xr + SrcX)), colLo, colHi);
    for (std::int64_t y = 0; y < dH; ++y) {
      const std::int64_t r = Clamp(static_cast<std::int64_t>(std::floor(double(y + bottomSkip) * yr)) + b, rowLo, rowHi);
      const std::uint32_t* in = source.row(r);
      std::uint32_t* out = outBase + y * outWidth;
      for (std::int64_t x = 0; x < dW; ++x) out[x] = in[cols[static_cast<std::size_t>(x)]];
    }
  } else {
    std::vector<Tap> xs, ys;
    BilinearTaps(xs, dW, leftSkip, xr, SrcX, colLo, colHi);
    // Rows run from the bottom, yet sampling is anchored at the top edge just as columns are at
    // the left. Output row y then lies at b - 1 + (y + 1) * yr. For two rows enlarged to four with
    // b = 0, the top row y = 3 lands exactly on source row 1.
    BilinearTaps(ys, dH, bottomSkip + 1, yr, double(b) - 1, rowLo, rowHi);
    for (std::int64_t y = 0; y < dH; ++y) {
      const Tap& ty = ys[static_cast<std::size_t>(y)];
      const std::uint32_t* r0 = source.row(ty.i0);
      const std::uint32_t* r1 = source.row(ty.i1);
      std::uint32_t* out = outBase + y * outWidth;
      for (std::int64_t x = 0; x < dW; ++x) out[x] = Bilinear(r0, r1, xs[static_cast<std::size_t>(x)], ty.w);
    }
  }
  // BlendIntoDC needs the clipped size, not the one requested.
  destWidth = static_cast<int>(dW);
  destHeight = static_cast<int>(dH);
  // Only now may the mirror go, since the loops above may have been reading from it.
  mirror.clear();
  return true;
}

// Draws either the scaled buffer or, if that is empty, the image itself at its own size. A false
// result means there is no bitmap or nothing of the picture falls inside it.
bool cAlphaImage::BlendIntoDC(const PixelView& destBitmap, const PixelBuffer& scaled, int SrcX, int SrcY, int destX,
                              int destY, int destWidth, int destHeight, int opacityByte) const {
  if (destBitmap.empty()) return false;
  std::int64_t sx = SrcX, sy = SrcY, dx = destX, dy = destY, w = destWidth, h = destHeight;
  Rows source;
  std::int64_t sourceTop;  // storage row of the first source row read
  if (scaled.empty()) {
    source = {reinterpret_cast<const std::uint32_t*>(bits_.get()), width_, height_};
    // The unscaled image has not been clipped yet, so the source start moves along with the edge:
    // destX -10 skips 10 source columns and shortens the width by 10.
    if (dx < 0) {
      sx -= dx;
      w += dx;
      dx = 0;
    }
    if (dy < 0) {
      sy -= dy;
      h += dy;
      dy = 0;
    }
    sourceTop = height_ - 1 - sy;
  } else {
    source = {scaled.pixels.data(), scaled.width, scaled.height};
    // ScaleIntoBuffer has already cut off what lay left of or above the bitmap, so only the
    // position moves to 0; shortening the size again would lose visible pixels.
    if (dx < 0) dx = 0;
    if (dy < 0) dy = 0;
    sx = 0;
    sourceTop = scaled.height - 1;
  }
  w = std::min<std::int64_t>(w, destBitmap.width - dx);
  h = std::min<std::int64_t>(h, destBitmap.height - dy);
  if (w < 1 || h < 1) return false;
  const auto k = static_cast<std::uint32_t>(opacityByte);
  for (std::int64_t j = 0; j < h; ++j) {
    // Source rows are stored bottom-up and the destination is filled from the top, hence the
    // falling row index.
    const std::uint32_t* in = source.row(sourceTop - j) + sx;
    BlendRow(destBitmap.row32(static_cast<int>(dy + j)) + dx, in, w, k);
  }
  return true;
}

// Expects a source rectangle inside the image, since it samples without checking that; Render
// verifies it first. Mirrored sizes are refused. Only the visible part of the destination is
// sampled, in one pass without an intermediate picture.
bool cAlphaImage::AlphaBlendInto(DeviceContext* destinationDC, int destX, int destY, int destWidth, int destHeight,
                                 int SrcX, int SrcY, int srcWidth, int srcHeight, int opacityByte, bool perPixelAlpha,
                                 bool halftone) const {
  const PixelView& dest = destinationDC->bitmap;
  if (dest.empty() || destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return false;
  const std::int64_t x0 = std::max<std::int64_t>(0, destX);
  const std::int64_t x1 = std::min<std::int64_t>(dest.width, std::int64_t{destX} + destWidth);
  const std::int64_t y0 = std::max<std::int64_t>(0, destY);
  const std::int64_t y1 = std::min<std::int64_t>(dest.height, std::int64_t{destY} + destHeight);
  if (x0 >= x1 || y0 >= y1) return true;  // clipped away: nothing to do

  const Rows image{reinterpret_cast<const std::uint32_t*>(bits_.get()), width_, height_};
  const auto k = static_cast<std::uint32_t>(opacityByte);
  // Samples at pixel centres, taps inside the source rectangle. Rows are picture rows
  // (top-down) here and turned into storage rows when read.
  const double xr = double(srcWidth) / destWidth, yr = double(srcHeight) / destHeight;
  std::vector<Tap> xs, ys;
  const std::int64_t n = x1 - x0, m = y1 - y0;
  if (halftone && (srcWidth != destWidth || srcHeight != destHeight)) {
    // A destination centre k + 0.5 maps to (k + 0.5) * xr - 0.5 in the source. Halving four
    // columns gives positions 0.5 and 2.5, so each result averages two neighbours.
    BilinearTaps(xs, n, x0 - destX, xr, SrcX + 0.5 * xr - 0.5, SrcX, SrcX + srcWidth - 1);
    BilinearTaps(ys, m, y0 - destY, yr, SrcY + 0.5 * yr - 0.5, SrcY, SrcY + srcHeight - 1);
  } else {
    auto nearest = [](std::vector<Tap>& taps, std::int64_t count, std::int64_t skip, std::int64_t size,
                      std::int64_t srcSize, std::int64_t origin) {
      taps.resize(static_cast<std::size_t>(count));
      for (std::int64_t i = 0; i < count; ++i) {
        // The same pixel centres in whole numbers, without rounding error: halving four columns
        // picks (1 * 4) / 4 = 1 and (3 * 4) / 4 = 3. Weight 0 makes them plain copies.
        const std::int32_t s = Clamp(origin + ((2 * (i + skip) + 1) * srcSize) / (2 * size), origin, origin + srcSize - 1);
        taps[static_cast<std::size_t>(i)] = {s, s, 0};
      }
    };
    nearest(xs, n, x0 - destX, destWidth, srcWidth, SrcX);
    nearest(ys, m, y0 - destY, destHeight, srcHeight, SrcY);
  }
  const bool sameSize = srcWidth == destWidth && srcHeight == destHeight;
  std::vector<std::uint32_t> line(sameSize ? 0 : static_cast<std::size_t>(n));
  for (std::int64_t j = 0; j < m; ++j) {
    const Tap& ty = ys[static_cast<std::size_t>(j)];
    const std::uint32_t* r0 = image.row(height_ - 1 - ty.i0);
    const std::uint32_t* r1 = image.row(height_ - 1 - ty.i1);
    const std::uint32_t* in;
    // At equal size the columns follow one another without gaps, so the image row is blended
    // directly from its first visible column and no line buffer is needed.
    if (sameSize) {
      in = r0 + xs[0].i0;
    } else {
      for (std::int64_t i = 0; i < n; ++i) {
        const Tap& tx = xs[static_cast<std::size_t>(i)];
        // With both weights 0, Bilinear would return this very pixel, so the shortcut changes only
        // the cost.
        line[static_cast<std::size_t>(i)] = tx.w == 0 && ty.w == 0 ? r0[tx.i0] : Bilinear(r0, r1, tx, ty.w);
      }
      in = line.data();
    }
    SystemBlendRow(dest.row32(static_cast<int>(y0 + j)) + x0, in, n, k, perPixelAlpha);
  }
  return true;
}

}  // namespace melodeck
