#pragma once

#include "platform/surface/device_context.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

#include <optional>

namespace melodeck {

// The graphics layer under the image class's GDI+ bridge, over QPainter, QImageReader and
// QImageWriter.

// One drawing call: `sourceRect` of the turned source (the source mirrored left to right when
// `flipX`, top to bottom when `flipY`) drawn into `destRect` (world coordinates, positive
// size), mapped through `world` onto the destination, with an opacity of 0..1 and smooth
// sampling (else nearest pixel).
struct GdipDrawParams {
  QRect sourceRect;
  QRect destRect;
  bool flipX = false;
  bool flipY = false;
  double opacity = 1.0;
  bool smooth = true;
  QTransform world;
};

// Draws `source` (Format_ARGB32_Premultiplied, unturned) onto `dest`, source over. Smooth
// sampling never takes colour from outside the source rectangle; strong downscales are area
// averaged. False when the destination is empty or the source rectangle is empty or does not
// lie inside the source.
bool GdipDrawImage(const PixelView& dest, const QImage& source, const GdipDrawParams& params);

// Decodes any picture Qt reads (PNG above all) within the picture limits: the first image,
// without EXIF turning.
std::optional<QImage> GdipLoadImage(QByteArrayView bytes);

// The PNG of an image: exactly its bytes.
bool GdipEncodePng(const QImage& image, QByteArray* out);

// Writes the PNG through a temporary file in the same folder that then replaces `path`, so a
// failed write leaves any old file whole. A read-only old file is replaced as well.
bool GdipSavePngFile(const QImage& image, const QString& path);

}  // namespace melodeck
