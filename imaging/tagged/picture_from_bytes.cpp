/*
 * Turns the bytes of a tag picture into a QImage, either through the system picture loader or
 * through GDI+ with the picture drawn over a solid background.
 */
#include "imaging/tagged/picture_from_bytes.h"

#include "imaging/gdiplus_bridge.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/picture/system_picture.h"
#include "platform/surface/device_context.h"

namespace melodeck {

std::optional<QImage> PictureFromBytes(QByteArrayView bytes, QSize fit) { return LoadSystemPicture(bytes, fit); }

std::optional<QImage> PictureFromBytesGDIplus(QByteArrayView bytes, const QColor& background) {
  if (!cGDIPlus().isGDIplusOk()) return std::nullopt;
  const std::optional<QImage> decoded = GdipLoadImage(bytes);
  if (!decoded) return std::nullopt;
  const QImage source = decoded->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage composed(source.size(), QImage::Format_ARGB32_Premultiplied);
  // Qt reports a failed conversion or allocation as a null image, not as an exception.
  if (source.isNull() || composed.isNull()) return std::nullopt;
  // Rebuilding the colour from its three parts sets alpha to 255.
  composed.fill(QColor(background.red(), background.green(), background.blue()));
  GdipDrawParams params;
  params.sourceRect = source.rect();
  params.destRect = composed.rect();
  params.smooth = false;
  if (!GdipDrawImage(PixelView::Of(composed), source, params)) return std::nullopt;
  return composed;
}

}  // namespace melodeck
