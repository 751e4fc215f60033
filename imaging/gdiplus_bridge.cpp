#include "imaging/gdiplus_bridge.h"

#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "platform/fs/fs.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/picture/image_limits.h"

#include <cmath>
#include <cstring>
#include <cstdlib>

namespace melodeck {
namespace {

// The image's rows in memory order (the picture upside down), without a copy.
QImage StorageImage(const cAlphaImage& image, QImage::Format format) {
  return QImage(image.BitsPointer(), image.Width(), image.Height(), image.ScanWidth(), format);
}

}  // namespace

bool cGDIPlus::isGDIplusOk() const { return IsDllFunctionAvailable("gdiplus.dll", "GdiplusStartup"); }

bool cGDIPlus::SaveToPNG(const QString& FileName, QByteArray* outStream, const cAlphaImage& cHost) const {
  if (cHost.Handle() == 0 || !isGDIplusOk()) return false;
  // Without alpha the fourth bytes are not part of the picture.
  const QImage upright =
      StorageImage(cHost, cHost.alpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
          .mirrored(false, true);
  if (!FileName.isEmpty()) return GdipSavePngFile(upright, FileName);
  if (!outStream) return false;
  return GdipEncodePng(upright, outStream);
}

bool cGDIPlus::RenderGDIplus(const cAlphaImage& image, DeviceContext* dc, float angle, int opacity, int x, int y,
                             int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                             bool highQuality) const {
  if (opacity == 0) return true;
  if (image.Handle() == 0 || !isGDIplusOk() || !dc) return false;
  // The stored rows are bottom-up: turning them upright is a vertical flip. A negative height
  // skips that flip (the picture shows upside down), a negative width adds a horizontal one.
  const bool flipY = height >= 0;
  const bool flipX = width < 0;
  const std::int64_t w = std::llabs(std::int64_t{width});
  const std::int64_t h = std::llabs(std::int64_t{height});
  // The destination rectangle's edges must stay well inside 32 bits (Qt's rectangles are int).
  if (std::llabs(std::int64_t{x}) + w > INT32_MAX || std::llabs(std::int64_t{y}) + h > INT32_MAX) return false;
  GdipDrawParams p;
  p.sourceRect = QRect(srcX, srcY, srcWidth, srcHeight);
  p.flipX = flipX;
  p.flipY = flipY;
  p.opacity = std::clamp(opacity / 100.0, 0.0, 1.0);
  p.smooth = highQuality;
  if (angle == 0) {
    p.destRect = QRect(x, y, static_cast<int>(w), static_cast<int>(h));
  } else {
    // Turned about the picture's centre, which lands half a size from (x, y) in the
    // direction of the signed sizes.
    const double cx = double(x) + double(w / 2) * (width < 0 ? -1 : 1);
    const double cy = double(y) + double(h / 2) * (height < 0 ? -1 : 1);
    p.world.translate(cx, cy);
    p.world.rotate(angle);
    p.destRect = QRect(static_cast<int>(-(w / 2)), static_cast<int>(-(h / 2)), static_cast<int>(w), static_cast<int>(h));
  }
  return GdipDrawImage(dc->bitmap, StorageImage(image, QImage::Format_ARGB32_Premultiplied), p);
}

bool cGDIPlus::LoadImageGDIplus(const QString& FileName, ByteView bytes, cAlphaImage& cHost) const {
  if (!isGDIplusOk()) return false;
  QByteArray file;
  if (!FileName.isEmpty()) {
    if (!ReadWholeFile(FileName, kMaxImageFileBytes, &file)) return false;
    bytes = ByteView::Of(file);
  }
  std::optional<QImage> picture = GdipLoadImage(bytes.qt());
  if (!picture) return false;
  const bool hasAlpha = picture->hasAlphaChannel();
  const QImage pixels = picture->convertToFormat(QImage::Format_ARGB32_Premultiplied);
  picture.reset();
  if (pixels.isNull() || !cHost.InitializeDIB(pixels.width(), pixels.height())) {
    cHost.DestroyDIB();
    return false;
  }
  const int rows = cHost.Height();
  const std::size_t line = static_cast<std::size_t>(cHost.ScanWidth());
  for (int r = 0; r < rows; ++r)
    std::memcpy(cHost.BitsPointer() + line * static_cast<std::size_t>(r), pixels.constScanLine(rows - 1 - r), line);
  cHost.SetAlpha(hasAlpha);
  cHost.SetImageType(10);
  return true;
}

bool cGDIPlus::GrayScaleGDIplus(cAlphaImage& image, int formula) const {
  if (image.Handle() == 0 || !isGDIplusOk()) return false;
  // Weights in 1/1000; each set sums to 1000, so no result exceeds its alpha.
  int wr = 213, wg = 715, wb = 72;
  if (formula == 1) wr = 299, wg = 587, wb = 114;
  else if (formula == 2) wr = 333, wg = 334, wb = 333;
  std::uint8_t* p = image.BitsPointer();
  const std::size_t count = static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    const int grey = (p[2] * wr + p[1] * wg + p[0] * wb + 500) / 1000;
    const auto g = static_cast<std::uint8_t>(std::min(grey, static_cast<int>(p[3])));
    p[0] = p[1] = p[2] = g;
  }
  return true;
}

}  // namespace melodeck
