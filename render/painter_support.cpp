/*
 * Draws skins, theme-styled text and black surrounds into picture boxes. Skins go through
 * RenderSkin, which copies an opaque one at its own size and leaves other cases to the slower
 * blending and scaling of Render. OpaqueCover tells which rectangle a skin will hide, and
 * FillBlackAround blackens a box outside such a rectangle, so that no pixel need be filled twice.
 */
#include "render/painter_support.h"

#include "render/draw_text.h"

#include <algorithm>

namespace melodeck {

void RenderSkin(cAlphaImage& skin, PictureBox& box, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // An opaque skin drawn at its own size gives its pixels as they are: copy them (a full
  // zone-list sheet, twice a paint). The source must lie inside the skin, as for Render.
  if (!skin.alpha() && skin.Handle() != 0 && dw == sw && dh == sh && sx >= 0 && sy >= 0 &&
      std::int64_t{sx} + sw <= skin.Width() && std::int64_t{sy} + sh <= skin.Height()) {
    DeviceContext pixels;
    pixels.bitmap = skin.Pixels();
    BitBlt(box.hDC(), dx, dy, dw, dh, &pixels, sx, sy);
    return;
  }
  skin.Render(box.hDC(), dx, dy, dw, dh, sx, sy, sw, sh, 100, true, true);
}

void RenderWholeSkin(cAlphaImage& skin, PictureBox& box, int dx, int dy, int dw, int dh) {
  RenderSkin(skin, box, dx, dy, dw, dh, 0, 0, skin.Width(), skin.Height());
}

void DrawStyledText(PictureBox& box, const QString& text, int x, int y, int w, int h, const FontStyle& style, int size,
                    const QString& align, const QString& valign) {
  DrawText(box, text, x, y, w, h, style.Font, size, style.FontColor, align, valign);
}

void FillBlackAround(PictureBox& box, const QRect& keep) {
  const PixelView& v = box.hDC()->bitmap;
  if (v.empty()) return;
  // Clipped to the box, or the fills below would run outside the row: a keep with x = -5 and width
  // 20 becomes columns 0..14.
  const QRect k = keep.intersected(QRect(0, 0, v.width, v.height));
  constexpr std::uint32_t kBlack = 0xFF000000u;
  for (int y = 0; y < v.height; ++y) {
    std::uint32_t* row = v.row32(y);
    if (k.isEmpty() || y < k.top() || y > k.bottom()) {
      std::fill_n(row, v.width, kBlack);
    } else {
      std::fill(row, row + k.left(), kBlack);
      // QRect's right() is the last column inside, so black resumes one further: at 15 when 0..14
      // are kept.
      std::fill(row + k.right() + 1, row + v.width, kBlack);
    }
  }
}

QRect OpaqueCover(const cAlphaImage& skin, int x, int y, int w, int h) {
  if (skin.Handle() == 0 || skin.alpha() || w <= 0 || h <= 0) return {};
  return QRect(x, y, w, h);
}

}  // namespace melodeck
