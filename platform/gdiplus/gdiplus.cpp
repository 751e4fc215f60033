#include "platform/gdiplus/gdiplus.h"

#include "platform/gdiplus/source_over.h"
#include "platform/picture/system_picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cstdint>

namespace melodeck {
namespace {

// Below this scale bilinear sampling skips source pixels: average areas instead.
constexpr double kAreaAverageBelow = 2.0 / 3.0;
// A 1:1 draw of bottom-up rows is shared out in bands of at least this many rows: it is bound
// by memory, which a few threads already keep busy.
constexpr int kRowsPerBand = 256;

// Rows first..last-1 of a 1:1 draw whose source rows are stored bottom-up, at `at` on the
// destination, clipped to its columns. The rows go in the source's memory order, which the
// processor's prefetching follows best.
void DrawUprightRows(const PixelView& dest, const QImage& image, const QRect& src, QPoint at, int constAlpha,
                     int first, int last) {
  const int x0 = std::max(0, at.x()), x1 = std::min(dest.width, at.x() + src.width());
  if (x0 >= x1 || first >= last) return;
  const int row = src.y() + src.height() - last;  // the source row of destination row last - 1
  const auto* from = reinterpret_cast<const std::uint32_t*>(image.constScanLine(row)) + src.x() + (x0 - at.x());
  SourceOverRows(dest.row32(at.y() + last - 1) + x0, -dest.stride / 4, from, image.bytesPerLine() / 4, x1 - x0,
                 last - first, constAlpha);
}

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
  // The averaged picture has the destination's size: never more pixels than the surface
  // (a rectangle stretched far past the surface in one axis is sampled instead).
  if (p.smooth && p.world.type() <= QTransform::TxTranslate &&
      (d.width() < s.width() * kAreaAverageBelow || d.height() < s.height() * kAreaAverageBelow) &&
      std::int64_t{d.width()} * d.height() <= std::int64_t{dest.width} * dest.height) {
    image = source.copy(src).scaled(d.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    src = image.rect();
  }

  // At 1:1 every pixel lands on a pixel: no sampling (it would only blur by rounding), and
  // without a mirror no transformation either, which keeps QPainter on its fast blends. The
  // upright turn of bottom-up rows is QPainter's blend done here, since QPainter cannot read
  // rows upwards in one call; large draws are shared out in bands on the thread pool, as
  // QPainter shares out its own.
  const bool oneToOne = p.world.type() <= QTransform::TxTranslate && d.size() == src.size();
  // (QPainter puts a single pixel down as a fill of its colour, rounded otherwise than its
  // blend; turned, it is the same pixel.)
  const bool onePixel = src.width() == 1 && src.height() == 1;
  if (oneToOne && !p.flipX && p.flipY && !onePixel) {
    const QPoint at = d.topLeft() + QPoint(qRound(p.world.dx()), qRound(p.world.dy()));
    const int first = std::max(0, -at.y()), last = std::min(d.height(), dest.height - at.y());
    if (first >= last || at.x() >= dest.width || at.x() + d.width() <= 0) return true;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
      image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // QPainter keeps its opacity as a whole number of 1/256, cut off.
    const int constAlpha = static_cast<int>(std::clamp(p.opacity, 0.0, 1.0) * 256);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int bands = std::clamp((last - first) / kRowsPerBand, 1, std::max(1, pool->maxThreadCount()));
    QSemaphore done;
    auto band = [&](int b) {
      DrawUprightRows(dest, image, src, at, constAlpha, first + (last - first) * b / bands,
                      first + (last - first) * (b + 1) / bands);
    };
    for (int b = 1; b < bands; ++b)
      pool->start([&, b] {
        band(b);
        done.release();
      });
    band(0);
    done.acquire(bands - 1);
    return true;
  }
  ViewPainter view(dest);
  if (!view.active()) return false;
  QPainter& g = view.painter();
  g.setOpacity(p.opacity);
  if (oneToOne && !p.flipX) {
    g.drawImage(d.topLeft() + QPoint(qRound(p.world.dx()), qRound(p.world.dy())), image, src);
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
