#pragma once
// The two ways the screen composition puts pixels on a surface: a skin's rectangle blended
// over it, and a picture box's rectangle copied over it. Both take the source rectangle in
// the source's own pixels and the destination already placed (render/placement.h).

#include "imaging/alpha_image.h"
#include "platform/surface/picture_box.h"
#include "render/placement.h"

namespace melodeck {

// The rectangle `from` of the skin, stretched onto `to` of the surface and blended by the
// skin's alpha (smoothed, full opacity). Nothing is drawn when either rectangle is empty, for a
// skin without a picture, or when `from` reaches past the skin's right or bottom edge.
void SkinCopy(PictureBox& dest, cAlphaImage& skin, const PixelRect& from, const PixelRect& to);

// The rectangle `from` of the box, stretched onto `to` of the surface, replacing what was
// there (smooth when the surface's stretch mode is HALFTONE, else nearest pixel). Nothing is
// drawn when either rectangle is empty; pixels of `from` outside the box draw nothing.
void BoxCopy(PictureBox& dest, PictureBox& box, const PixelRect& from, const PixelRect& to);

// A band of a box whose pixels are design pixels, copied to the design rectangle of the same
// size at (x, y) and scaled: what lies of `from` outside the box is cut off, and the
// destination with it, so the surface keeps what it showed there.
void DesignBoxCopy(PictureBox& dest, const ThemeModel& t, PictureBox& box, const PixelRect& from, int x, int y);

// A whole box copied scaled onto a surface, again and again (the zone-list cache at every
// redraw): the scaled picture is kept, and while the box holds the same pixels and the size
// and stretch mode are the same it is put down again without scaling anew. The surface gets
// the pixels a BoxCopy of the whole box gives.
class ScaledBoxCopy {
 public:
  void Draw(PictureBox& dest, PictureBox& box, const PixelRect& to);

 private:
  QImage source_;  // the box's pixels the kept picture was made from
  PictureBox scaled_;
  int mode_ = 0;
};

}  // namespace melodeck
