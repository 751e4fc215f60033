#pragma once

#include "platform/surface/picture_box.h"

#include <QRect>
#include <QString>

namespace melodeck {

// Writes one line of text into the box (X, Y, W, H) of a surface, in the font face `Typo` of
// `TypoSize` points and the colour `TypoColor` ("red,green,blue"), placed by `TypoAlign`
// ("left", "right", else centred) and `TypoVAlign` ("top", "bottom", else centred), compared
// in lower case. A text wider than the box loses characters from its end until it fits with
// "..." appended ("..." alone when nothing fits); a text of more than 512 characters is
// shortened from its first 512. The surface keeps the font and colour.
// Every call is logged (" : DrawText (" + the ten arguments + ")") unless `logCall` is off
// (the on-screen keyboard's texts). Returns the cell of the text written (its position, width
// and line height), empty when nothing was written.
QRect DrawText(TextSurface& Dest, const QString& Texte, int X, int Y, int W, int H, const QString& Typo, int TypoSize,
               const QString& TypoColor, const QString& TypoAlign, const QString& TypoVAlign, bool logCall = true);
// The log line of a DrawText call, alone (a box that already shows the text).
void LogDrawText(const QString& Texte, int X, int Y, int W, int H, const QString& Typo, int TypoSize,
                 const QString& TypoColor, const QString& TypoAlign, const QString& TypoVAlign);

}  // namespace melodeck
