#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

namespace melodeck {

// The system picture loader: decodes exactly the given bytes as BMP (any depth and
// compression), JPEG, GIF or ICO/CUR, first image only, without turning the picture by its
// EXIF orientation. Anything else (PNG, metafiles, unknown or broken bytes, a picture over the
// size limits) gives nothing. The image is in the reader's own format; test
// hasAlphaChannel() before converting.
// With a size to fit, a JPEG is decoded straight at that size (the decoder scales while it
// decodes, then smooths the rest): far cheaper for a picture shown small, such as a cover in
// its cell. Other formats come at their own size.
std::optional<QImage> LoadSystemPicture(QByteArrayView bytes, QSize fit = {});

// As LoadSystemPicture, for every format Qt reads (PNG above all): the decoder of the GDI+
// bridge.
std::optional<QImage> DecodeAnyPicture(QByteArrayView bytes);

}  // namespace melodeck
