#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QImage>

#include <optional>

namespace melodeck {

// Pictures from the bytes that cTaggedImages::ExtractImageData hands out, ready for a picture
// box (PictureBox::SetPicture). Neither keeps the bytes; empty or unknown bytes give nothing.

// The system picture loader: BMP, JPEG, GIF and icons; nothing for PNG and anything else.
// `fit`: decode a JPEG straight at that size (LoadSystemPicture).
std::optional<QImage> PictureFromBytes(QByteArrayView bytes, QSize fit = {});

// GDI+: any format it reads (PNG above all), composed over the opaque `background` (its alpha
// is ignored), so transparent parts take that colour and the result is opaque. Nothing while
// GDI+ is off.
std::optional<QImage> PictureFromBytesGDIplus(QByteArrayView bytes, const QColor& background);

}  // namespace melodeck
