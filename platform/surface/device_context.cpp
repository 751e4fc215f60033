#include "platform/surface/device_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace melodeck {
namespace {

// Below this scale bilinear sampling skips source pixels: average areas instead.
constexpr double kAreaAverageBelow = 2.0 / 3.0;

bool Usable(const DeviceContext* dc) { return dc && !dc->bitmap.empty(); }

// [a, a + n) cut to [0, limit): returns the new start and count through the arguments and how
// far the start moved.
std::int64_t Cut(std::int64_t& a, std::int64_t& n, std::int64_t limit) {
  std::int64_t moved = 0;
  if (a < 0) {
    moved = -a;
    n += a;
    a = 0;
  }
  if (a + n > limit) n = limit - a;
  return moved;
}

}  // namespace

int SetStretchBltMode(DeviceContext* dc, int mode) {
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int previous = dc->stretchMode;
  dc->stretchMode = mode;
  return previous;
}

bool BitBlt(DeviceContext* dst, int x, int y, int w, int h, DeviceContext* src, int srcX, int srcY,
            std::uint32_t rop) {
  if (!Usable(dst) || !Usable(src) || rop != SRCCOPY || w <= 0 || h <= 0) return false;
  const PixelView& d = dst->bitmap;
  const PixelView& s = src->bitmap;
  std::int64_t dx = x, dy = y, sx = srcX, sy = srcY, cw = w, ch = h;
  // Clip to the source, then to the destination, moving the other corner along.
  std::int64_t m = Cut(sx, cw, s.width);
  dx += m;
  m = Cut(sy, ch, s.height);
  dy += m;
  m = Cut(dx, cw, d.width);
  sx += m;
  m = Cut(dy, ch, d.height);
  sy += m;
  if (cw <= 0 || ch <= 0) return true;  // nothing visible: GDI reports success

  const std::size_t rowBytes = static_cast<std::size_t>(cw) * 4;
  // A whole-width copy between equal layouts is one block.
  if (dx == 0 && sx == 0 && cw == d.width && cw == s.width && d.stride == s.stride &&
      d.stride == static_cast<std::ptrdiff_t>(rowBytes)) {
    std::memmove(d.row(static_cast<int>(dy)), s.row(static_cast<int>(sy)), rowBytes * static_cast<std::size_t>(ch));
    return true;
  }
  // Within one bitmap, copy rows in the order that reads each row before it is overwritten:
  // the rows at the higher addresses first when the copy moves up in memory (the last rows
  // over top-down memory, the first ones over bottom-up memory).
  const bool backwards = (d.row(static_cast<int>(dy)) > s.row(static_cast<int>(sy))) == (d.stride > 0);
  for (std::int64_t i = 0; i < ch; ++i) {
    const std::int64_t r = backwards ? ch - 1 - i : i;
    std::memmove(d.row(static_cast<int>(dy + r)) + dx * 4, s.row(static_cast<int>(sy + r)) + sx * 4, rowBytes);
  }
  return true;
}

bool StretchBlt(DeviceContext* dst, int x, int y, int w, int h, DeviceContext* src, int srcX, int srcY, int srcW,
                int srcH, std::uint32_t rop) {
  if (!Usable(dst) || !Usable(src) || rop != SRCCOPY || w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) return false;
  if (w == srcW && h == srcH) return BitBlt(dst, x, y, w, h, src, srcX, srcY, rop);
  const PixelView& d = dst->bitmap;
  const PixelView& s = src->bitmap;

  if (dst->stretchMode != HALFTONE) {
    // Nearest pixel, sampled at the centre of each destination pixel. Destination pixels
    // whose source lies outside the source bitmap stay as they are.
    auto column = [&](std::int64_t i) { return srcX + ((2 * i + 1) * srcW) / (2 * static_cast<std::int64_t>(w)); };
    auto line = [&](std::int64_t j) { return srcY + ((2 * j + 1) * srcH) / (2 * static_cast<std::int64_t>(h)); };
    const std::int64_t x0 = std::max<std::int64_t>(0, x), x1 = std::min<std::int64_t>(d.width, std::int64_t{x} + w);
    const std::int64_t y0 = std::max<std::int64_t>(0, y), y1 = std::min<std::int64_t>(d.height, std::int64_t{y} + h);
    if (x0 >= x1 || y0 >= y1) return true;
    std::vector<std::int32_t> cols;
    cols.reserve(static_cast<std::size_t>(x1 - x0));
    std::int64_t first = -1;
    for (std::int64_t dxp = x0; dxp < x1; ++dxp) {
      const std::int64_t c = column(dxp - x);
      if (c < 0 || c >= s.width) {
        if (first >= 0) break;  // the mapping grows: nothing further comes back inside
        continue;
      }
      if (first < 0) first = dxp;
      cols.push_back(static_cast<std::int32_t>(c));
    }
    if (cols.empty()) return true;
    std::vector<std::uint32_t> rowCopy;
    const bool same = d.top == s.top;
    for (std::int64_t dyp = y0; dyp < y1; ++dyp) {
      const std::int64_t r = line(dyp - y);
      if (r < 0 || r >= s.height) continue;
      const std::uint32_t* in = s.row32(static_cast<int>(r));
      if (same) {  // copying within one bitmap: read the source row before writing
        rowCopy.assign(in, in + s.width);
        in = rowCopy.data();
      }
      std::uint32_t* out = d.row32(static_cast<int>(dyp)) + first;
      for (std::size_t k = 0; k < cols.size(); ++k) out[k] = in[cols[k]];
    }
    return true;
  }

  // HALFTONE: smooth, through Qt, whose rectangles are int: edges must stay well inside 32 bits.
  auto fits = [](std::int64_t at, std::int64_t size) { return std::llabs(at) + size <= INT32_MAX; };
  if (!fits(x, w) || !fits(y, h) || !fits(srcX, srcW) || !fits(srcY, srcH)) return false;
  // The source as an upright picture, copied when it is the destination.
  QImage source = MemoryImage(s);
  if (s.bottomUp()) source = source.mirrored(false, true);
  else if (d.top == s.top) source = source.copy();
  QRect sr(srcX, srcY, srcW, srcH);
  QRectF tr(x, y, w, h);
  // The averaged picture is never larger than the destination surface.
  if ((w < srcW * kAreaAverageBelow || h < srcH * kAreaAverageBelow) &&
      std::int64_t{w} * h <= std::int64_t{d.width} * d.height) {
    // Area averaging over the part of the source that exists, placed where it maps to.
    const QRect inside = sr.intersected(source.rect());
    if (inside.isEmpty()) return true;
    const double fx = double(w) / srcW, fy = double(h) / srcH;
    const QRect target(QPoint(qRound(x + (inside.left() - srcX) * fx), qRound(y + (inside.top() - srcY) * fy)),
                       QPoint(qRound(x + (inside.right() + 1 - srcX) * fx) - 1,
                              qRound(y + (inside.bottom() + 1 - srcY) * fy) - 1));
    if (target.isEmpty()) return true;
    // The part is read where it lies, without a copy of it.
    const QImage part(source.constBits() + std::ptrdiff_t(inside.y()) * source.bytesPerLine() +
                          std::ptrdiff_t(inside.x()) * 4,
                      inside.width(), inside.height(), source.bytesPerLine(), source.format());
    source = part.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    sr = source.rect();
    tr = QRectF(target);
  }
  ViewPainter view(d);
  if (!view.active()) return false;
  QPainter& g = view.painter();
  g.setCompositionMode(QPainter::CompositionMode_Source);
  g.setRenderHint(QPainter::SmoothPixmapTransform, true);
  g.drawImage(tr, source, QRectF(sr));
  return true;
}

QImage MemoryImage(const PixelView& v) {
  if (v.empty()) return {};
  std::uint8_t* first = v.bottomUp() ? v.row(v.height - 1) : v.top;
  const std::ptrdiff_t line = v.bottomUp() ? -v.stride : v.stride;
  return QImage(first, v.width, v.height, line, QImage::Format_ARGB32_Premultiplied);
}

ViewPainter::ViewPainter(const PixelView& view) : image_(MemoryImage(view)) {
  if (image_.isNull()) return;
  painter_.emplace(&image_);
  if (view.bottomUp()) {
    painter_->translate(0, view.height);
    painter_->scale(1, -1);
  }
}

ViewPainter::~ViewPainter() {
  if (painter_) painter_->end();
}

}  // namespace melodeck
