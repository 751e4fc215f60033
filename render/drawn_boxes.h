#pragma once
// The main zone's text boxes (its information lines, credits and remaining time) are drawn
// again on every heartbeat tick, most ticks with what they already show. Each is its part of
// the main skin restored, then a text written over it; the boxes remember what they last drew,
// so that a box that still shows exactly that is not drawn again (its DrawText line is still
// logged).

#include <QRect>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <vector>

#include "imaging/alpha_image.h"
#include "platform/surface/picture_box.h"
#include "render/placement.h"

namespace melodeck {

// A text over its box's skin: everything that decides the pixels it draws.
struct TextBoxDrawing {
  cAlphaImage* skin = nullptr;
  PixelRect from;  // the skin's part
  PixelRect to;    // where the part goes on the surface
  QString text;
  bool withText = true;  // false: the box restored without its text (a blink)
  int X = 0, Y = 0, W = 0, H = 0;  // DrawText's box
  QString font;
  int size = 0;
  QString colour, align, valign;
  bool operator==(const TextBoxDrawing&) const = default;
};

class DrawnBoxes {
 public:
  // The skin's part restored, then DrawText, unless the box still shows what the same drawing
  // left there: then only DrawText's log line.
  void Draw(PictureBox& surface, const TextBoxDrawing& d);
  // What was drawn (not left as it was) since the last call.
  QRegion TakeDrawn();

 private:
  // A drawing whose pixels follow from its inputs alone: an opaque skin restored at its own
  // size covers the box whole, and the text stays inside it. The pixels it left are kept.
  struct Kept {
    TextBoxDrawing d;
    std::uintptr_t skinPixels = 0;  // a skin loaded again is another drawing
    int skinWidth = 0, skinHeight = 0;
    std::vector<std::uint32_t> pixels;  // the box, row after row
  };
  bool Shows(const PictureBox& surface, const TextBoxDrawing& d) const;
  void Keep(const PictureBox& surface, const TextBoxDrawing& d, const QRect& textCell);
  Kept* Find(const PixelRect& to);

  std::vector<Kept> kept_;  // one per box
  QRegion drawn_;
};

}  // namespace melodeck
