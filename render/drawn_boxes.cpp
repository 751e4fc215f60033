/*
 * Draws a text box only when its pixels need it. Draw first asks Shows whether the surface still
 * holds, pixel for pixel, what an equal drawing left there; if so, it only logs the text.
 * Otherwise it restores the skin part, writes the text, adds the area to drawn_ and calls Keep,
 * which copies the box back from the surface for the next comparison and so has to run after the
 * drawing. TakeDrawn hands out the gathered region and empties it.
 */
#include "render/drawn_boxes.h"

#include <algorithm>
#include <cstring>

#include "render/draw_text.h"
#include "render/painter_support.h"

namespace melodeck {
namespace {

// Glyphs may reach a little past their cell: a text kept closer to its box's edge is drawn
// every time.
constexpr int kInkMargin = 2;

// The sums are made in 64 bits, as x + w could overflow an int for a box far out of range.
bool Inside(const PixelRect& r, int width, int height) {
  return !r.Empty() && r.x >= 0 && r.y >= 0 && std::int64_t{r.x} + r.w <= width && std::int64_t{r.y} + r.h <= height;
}

const std::uint32_t* SurfaceRow(const PictureBox& surface, const PixelRect& r, int row) {
  return reinterpret_cast<const std::uint32_t*>(surface.image().constScanLine(r.y + row)) + r.x;
}

}  // namespace

DrawnBoxes::Kept* DrawnBoxes::Find(const PixelRect& to) {
  const auto k = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& e) { return e.d.to == to; });
  return k == kept_.end() ? nullptr : &*k;
}

bool DrawnBoxes::Shows(const PictureBox& surface, const TextBoxDrawing& d) const {
  const auto k = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& e) { return e.d.to == d.to; });
  // An equal drawing is not enough: the same skin object may have loaded another picture, so its
  // handle and size are compared too.
  if (k == kept_.end() || !(k->d == d) || !d.skin || k->skinPixels != d.skin->Handle() ||
      k->skinWidth != d.skin->Width() || k->skinHeight != d.skin->Height() ||
      !Inside(d.to, surface.Width(), surface.Height()))
    return false;
  const std::size_t rowBytes = std::size_t(d.to.w) * sizeof(std::uint32_t);
  // The surface itself is compared, so anything painted over the box since then makes it draw
  // again.
  for (int y = 0; y < d.to.h; ++y)
    if (std::memcmp(SurfaceRow(surface, d.to, y), k->pixels.data() + std::size_t(y) * d.to.w, rowBytes) != 0)
      return false;
  return true;
}

void DrawnBoxes::Keep(const PictureBox& surface, const TextBoxDrawing& d, const QRect& textCell) {
  const cAlphaImage* skin = d.skin;
  const QRect box(d.to.x, d.to.y, d.to.w, d.to.h);
  const bool whole = skin && skin->Handle() != 0 && !skin->alpha() && d.from.w == d.to.w && d.from.h == d.to.h &&
                     Inside(d.from, skin->Width(), skin->Height()) && Inside(d.to, surface.Width(), surface.Height());
  const bool textInside =
      !d.withText || textCell.isEmpty() || box.contains(textCell.adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin));
  Kept* k = Find(d.to);
  if (!whole || !textInside) {
    // An older copy for this box no longer matches the surface, so it goes; the pointer's distance
    // from data() is its index.
    if (k) kept_.erase(kept_.begin() + (k - kept_.data()));
    return;
  }
  if (!k) k = &kept_.emplace_back();
  k->d = d;
  k->skinPixels = skin->Handle();
  k->skinWidth = skin->Width();
  k->skinHeight = skin->Height();
  k->pixels.resize(std::size_t(d.to.w) * std::size_t(d.to.h));
  for (int y = 0; y < d.to.h; ++y)
    std::memcpy(k->pixels.data() + std::size_t(y) * d.to.w, SurfaceRow(surface, d.to, y),
                std::size_t(d.to.w) * sizeof(std::uint32_t));
}

void DrawnBoxes::Draw(PictureBox& surface, const TextBoxDrawing& d) {
  if (Shows(surface, d)) {
    if (d.withText) LogDrawText(d.text, d.X, d.Y, d.W, d.H, d.font, d.size, d.colour, d.align, d.valign);
    return;
  }
  if (d.skin && !d.from.Empty() && !d.to.Empty() && d.skin->Handle() != 0)
    RenderSkin(*d.skin, surface, d.to.x, d.to.y, d.to.w, d.to.h, d.from.x, d.from.y, d.from.w, d.from.h);
  QRect textCell;
  if (d.withText) textCell = DrawText(surface, d.text, d.X, d.Y, d.W, d.H, d.font, d.size, d.colour, d.align, d.valign);
  // The text cell is joined in because a text may reach outside its box.
  drawn_ += QRect(d.to.x, d.to.y, d.to.w, d.to.h) | textCell;
  Keep(surface, d, textCell);
}

QRegion DrawnBoxes::TakeDrawn() {
  QRegion r;
  std::swap(r, drawn_);
  return r;
}

}  // namespace melodeck
