#pragma once
// A text's ink kept as one picture: putting it down with one blend costs a fraction of
// writing the glyphs one by one (most of a zone-list repaint is its ~140 texts).

#include "platform/surface/device_context.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QStaticText>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace melodeck {

struct TextInk {
  // A pixel that two or more glyphs touch: each glyph blends over the one before, which one
  // blend of their sum does not give to the last bit.
  struct Shared {
    QPoint at;  // from the top-left of the picture
    int count = 0;
    std::array<std::uint32_t, 4> glyphs{};  // each glyph's premultiplied pixel, in drawing order
  };
  QImage pixels;  // premultiplied, the text's colour over transparent (0 at the shared pixels)
  QPoint offset;  // of the picture's top-left from the top-left of the text's line
  std::vector<Shared> shared;
};

// The ink of a plain text (`glyphs`, prepared in `font`) in `colour`, such that DrawTextInk gives
// the pixels that writing it with QPainter::drawStaticText gives, over any pixels. None when that cannot be
// promised (the glyphs drawn one at a time do not give the text's own pixels, more than four
// glyphs touch one pixel) or when the text is too large to keep.
std::optional<TextInk> MakeTextInk(const QStaticText& glyphs, const QFont& font, const QColor& colour);

// Puts the ink down with its line's top-left at `at`: the picture through `painter`, which must
// draw into `target` with no transform, clip or other mode, and the shared pixels straight
// into `target` (a top-down view).
void DrawTextInk(const TextInk& ink, QPainter& painter, const PixelView& target, QPoint at);

}  // namespace melodeck
