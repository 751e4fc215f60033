/*
 * Both loaders share one decode path that runs its cheap checks first: the format found from the
 * bytes, then the size the header announces, and only then the pixels. A failed step gives
 * nullopt.
 */
#include "platform/picture/system_picture.h"

#include "platform/picture/image_limits.h"

#include <QBuffer>
#include <QImageReader>

#include <initializer_list>

namespace melodeck {
namespace {

// Qt refuses to allocate beyond this (MiB); our own pixel cap is far below it.
constexpr int kReaderAllocationLimitMiB = static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024)) + 16;

bool FormatIn(const QByteArray& format, std::initializer_list<const char*> allowed) {
  for (const char* f : allowed)
    if (format == f) return true;
  return false;
}

std::optional<QImage> Decode(QByteArrayView bytes, bool systemFormatsOnly, QSize fit = {}) {
  if (bytes.isEmpty()) return std::nullopt;
  static const bool limitSet = [] {
    // The limit is process-wide in Qt, so it is set once: 64 Mi pixels of 4 bytes are 256 MiB,
    // plus 16 makes 272.
    QImageReader::setAllocationLimit(kReaderAllocationLimitMiB);
    return true;
  }();
  (void)limitSet;
  // No copy: the buffer only lives for this call.
  QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);
  const QByteArray format = reader.format().toLower();
  if (format.isEmpty()) return std::nullopt;
  if (systemFormatsOnly && !FormatIn(format, {"bmp", "dib", "jpeg", "jpg", "gif", "ico", "cur"}))
    return std::nullopt;
  const QSize announced = reader.size();
  if (announced.isValid() && !ImageSizeAllowed(announced.width(), announced.height())) return std::nullopt;
  // The size is taken as given, without keeping the proportions; the check above saw the full
  // size.
  if (fit.isValid() && !fit.isEmpty() && (format == "jpeg" || format == "jpg")) reader.setScaledSize(fit);
  QImage image;
  if (!reader.read(&image) || image.isNull()) return std::nullopt;
  // Needed after the read too: a format that announces no size skipped the first check, and a
  // scaled JPEG has the size of fit.
  if (!ImageSizeAllowed(image.width(), image.height())) return std::nullopt;
  return image;
}

}  // namespace

std::optional<QImage> LoadSystemPicture(QByteArrayView bytes, QSize fit) { return Decode(bytes, true, fit); }

std::optional<QImage> DecodeAnyPicture(QByteArrayView bytes) { return Decode(bytes, false); }

}  // namespace melodeck
