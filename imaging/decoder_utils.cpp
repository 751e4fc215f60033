/*
 * Answers capability questions from one process-wide record and holds small helpers for the
 * decoders. ScopedImagingCaps swaps that record, and both IsDllFunctionAvailable and
 * ArrayToPicture read it on each call, so a swap takes effect at once.
 */
#include "imaging/decoder_utils.h"

#include "platform/picture/system_picture.h"

#include <QFileInfo>

namespace melodeck {
namespace {

ImagingCaps& Caps() {
  static ImagingCaps caps;
  return caps;
}

// " GDIPLUS.DLL " becomes "gdiplus"; function names get no such treatment and must match exactly.
QString LibraryKey(const QString& library) {
  QString key = library.trimmed().toLower();
  if (key.endsWith(QLatin1String(".dll"))) key.chop(4);
  return key;
}

}  // namespace

const ImagingCaps& CurrentImagingCaps() { return Caps(); }

// The old record is saved before the body overwrites it. Nested guards must end in reverse order
// to restore the right one.
ScopedImagingCaps::ScopedImagingCaps(const ImagingCaps& caps) : previous_(Caps()) { Caps() = caps; }
ScopedImagingCaps::~ScopedImagingCaps() { Caps() = previous_; }

bool IsDllFunctionAvailable(const QString& library, const QString& function) {
  const QString lib = LibraryKey(library);
  const ImagingCaps& caps = Caps();
  if (lib == QLatin1String("zlib")) {
    if (function == QLatin1String("crc32")) return caps.zlibCrc32;
    if (function == QLatin1String("uncompress")) return caps.zlibUncompress;
    return false;
  }
  if (lib == QLatin1String("gdiplus")) return function == QLatin1String("GdiplusStartup") && caps.gdiplus;
  return false;
}

std::optional<std::int32_t> ScanlineBytes(std::uint8_t bitCount, std::int32_t width) {
  const std::int64_t bits = static_cast<std::int64_t>(bitCount) * width;
  if (bits > INT32_MAX || bits < INT32_MIN || bits + 31 > INT32_MAX) return std::nullopt;
  // Rounds up to whole 32-bit units: 3 pixels at 24 bits are 72 bits, rounded to 96, giving 12
  // bytes.
  const std::int64_t rounded = (bits + 31) & ~static_cast<std::int64_t>(31);
  return static_cast<std::int32_t>(rounded / 8);
}

bool FileExists(const QString& fileName) {
  if (fileName.isEmpty()) return false;
  const QFileInfo info(fileName);
  return info.isFile();
}

std::optional<QImage> ArrayToPicture(ByteView bytes, std::int64_t offset, std::int64_t size) {
  // Has accepts a count of 0, so an empty range needs its own test.
  if (!Caps().systemPicture || size <= 0 || !bytes.Has(offset, size)) return std::nullopt;
  return LoadSystemPicture(bytes.Sub(offset, size).qt());
}

}  // namespace melodeck
