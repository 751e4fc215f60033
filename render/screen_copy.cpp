#include "render/screen_copy.h"

#include "render/painter_support.h"

#include <algorithm>

namespace melodeck {

void SkinCopy(PictureBox& dest, cAlphaImage& skin, const PixelRect& from, const PixelRect& to) {
  // Render reads a size of 0 as the skin's own size: a missing theme rectangle must not paint
  // the whole skin.
  if (from.Empty() || to.Empty() || skin.Handle() == 0) return;
  // An opaque skin at its own size is copied (the remaining time's box, every tick).
  RenderSkin(skin, dest, to.x, to.y, to.w, to.h, from.x, from.y, from.w, from.h);
}

void BoxCopy(PictureBox& dest, PictureBox& box, const PixelRect& from, const PixelRect& to) {
  if (from.Empty() || to.Empty()) return;
  StretchBlt(dest.hDC(), to.x, to.y, to.w, to.h, box.hDC(), from.x, from.y, from.w, from.h, SRCCOPY);
}

void DesignBoxCopy(PictureBox& dest, const ThemeModel& t, PictureBox& box, const PixelRect& from, int x, int y) {
  const int left = std::max(from.x, 0), top = std::max(from.y, 0);
  const int right = std::min(from.x + from.w, box.Width()), bottom = std::min(from.y + from.h, box.Height());
  if (right <= left || bottom <= top) return;
  const PixelRect cut{left, top, right - left, bottom - top};
  BoxCopy(dest, box, cut, PlaceDesign(t, {x + (left - from.x), y + (top - from.y), cut.w, cut.h}));
}

void ScaledBoxCopy::Draw(PictureBox& dest, PictureBox& box, const PixelRect& to) {
  const PixelRect whole{0, 0, box.Width(), box.Height()};
  if (whole.Empty() || to.Empty()) return;
  if (to.w == whole.w && to.h == whole.h) {  // one to one: nothing to keep
    BoxCopy(dest, box, whole, to);
    return;
  }
  const int mode = dest.hDC()->stretchMode;
  // Comparing the pixels costs a fraction of scaling them.
  if (mode != mode_ || scaled_.Width() != to.w || scaled_.Height() != to.h || source_ != box.image()) {
    scaled_.SetSize(to.w, to.h);
    SetStretchBltMode(scaled_.hDC(), mode);
    BoxCopy(scaled_, box, whole, {0, 0, to.w, to.h});
    source_ = box.image().copy();
    mode_ = mode;
  }
  BitBlt(dest.hDC(), to.x, to.y, to.w, to.h, scaled_.hDC(), 0, 0, SRCCOPY);
}

}  // namespace melodeck
