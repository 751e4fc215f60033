#include "platform/gdiplus/gdiplus.h"

#include "platform/picture/system_picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>

namespace melodeck {
namespace {

// Below this scale bilinear sampling skips source pixels: average areas instead.
constexpr double kAreaAverageBelow = 2.0 / 3.0;

bool WritePng(const QImage& image, QIODevice* device) {
  QImageWriter writer(device, "png");
  return writer.write(image);
}

}  // namespace

bool GdipDrawImage(const PixelView& dest, const QImage& source, const GdipDrawParams& p) {
  if (dest.empty() || source.isNull()) return false;
  const QRect& s = p.sourceRect;
  const QRect& d = p.destRect;
  if (s.width() <= 0 || s.height() <= 0 || d.width() <= 0 || d.height() <= 0) return false;
  if (!source.rect().contains(s)) return false;

  // The source rectangle in the unturned source.
  QRect src(p.flipX ? source.width() - s.x() - s.width() : s.x(),
            p.flipY ? source.height() - s.y() - s.height() : s.y(), s.width(), s.height());
  QImage image = source;
  if (p.smooth && p.world.type() <= QTransform::TxTranslate &&
      (d.width() < s.width() * kAreaAverageBelow || d.height() < s.height() * kAreaAverageBelow)) {
    image = source.copy(src).scaled(d.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    src = image.rect();
  }

  ViewPainter view(dest);
  if (!view.active()) return false;
  QPainter& g = view.painter();
  g.setOpacity(p.opacity);
  // At 1:1 every pixel lands on a pixel: no sampling (it would only blur by rounding), and
  // without a mirror no transformation either, which keeps QPainter on its fast blends. The
  // upright turn of bottom-up rows becomes one draw per row.
  const bool oneToOne = p.world.type() <= QTransform::TxTranslate && d.size() == src.size();
  if (oneToOne && !p.flipX) {
    const QPoint at = d.topLeft() + QPoint(qRound(p.world.dx()), qRound(p.world.dy()));
    if (!p.flipY) {
      g.drawImage(at, image, src);
      return true;
    }
    const int first = std::max(0, -at.y()), last = std::min(d.height(), dest.height - at.y());
    for (int j = first; j < last; ++j) {
      const int row = src.y() + d.height() - 1 - j;
      const QImage line(image.constScanLine(row), image.width(), 1, image.bytesPerLine(), image.format());
      g.drawImage(QPoint(at.x(), at.y() + j), line, QRect(src.x(), 0, src.width(), 1));
    }
    return true;
  }
  g.setRenderHint(QPainter::SmoothPixmapTransform, p.smooth && !oneToOne);
  g.setTransform(p.world, true);
  g.translate(d.x() + (p.flipX ? d.width() : 0), d.y() + (p.flipY ? d.height() : 0));
  if (p.flipX || p.flipY) g.scale(p.flipX ? -1 : 1, p.flipY ? -1 : 1);
  g.drawImage(QRectF(0, 0, d.width(), d.height()), image, QRectF(src));
  return true;
}

std::optional<QImage> GdipLoadImage(QByteArrayView bytes) { return DecodeAnyPicture(bytes); }

bool GdipEncodePng(const QImage& image, QByteArray* out) {
  out->clear();
  if (image.isNull()) return false;
  QBuffer buffer(out);
  if (!buffer.open(QIODevice::WriteOnly) || !WritePng(image, &buffer)) {
    out->clear();
    return false;
  }
  return true;
}

bool GdipSavePngFile(const QImage& image, const QString& path) {
  if (image.isNull() || path.isEmpty()) return false;
  QFileInfo old(path);
  if (old.exists() && !old.isFile()) return false;
  // The replacement goes in by rename; a read-only old file must only stop being read-only.
  if (old.exists() && !old.isWritable())
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!WritePng(image, &file)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace melodeck
