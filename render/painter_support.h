#pragma once
// Drawing steps the painters share. Boxes are in design pixels; nothing here logs except
// DrawText.

#include <QRect>
#include <QString>

#include "imaging/alpha_image.h"
#include "platform/surface/picture_box.h"
#include "theme/theme_model.h"

namespace melodeck {

// The source rectangle of a skin drawn into the destination rectangle of a box: opacity 100,
// blended, smooth. A width or height of 0 or less draws nothing (the image class would take
// the whole skin for a size of 0, and a theme rectangle that is missing must not show it).
void RenderSkin(cAlphaImage& skin, PictureBox& box, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);
// The whole skin into the destination rectangle.
void RenderWholeSkin(cAlphaImage& skin, PictureBox& box, int dx, int dy, int dw, int dh);

// DrawText with a theme font style (its face and colour) at `size` points.
void DrawStyledText(PictureBox& box, const QString& text, int x, int y, int w, int h, const FontStyle& style, int size,
                    const QString& align, const QString& valign);

// Fills the box with opaque black, except inside `keep` (in box pixels), which an opaque
// picture drawn next covers whole.
void FillBlackAround(PictureBox& box, const QRect& keep);

// The rectangle an opaque skin covers when drawn at (x, y, w, h): empty for a skin with
// transparent pixels, without a picture, or for a size of 0 or less.
QRect OpaqueCover(const cAlphaImage& skin, int x, int y, int w, int h);

}  // namespace melodeck
