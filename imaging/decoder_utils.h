#pragma once

#include "imaging/byte_view.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

namespace melodeck {

// What the decoders may use, decided once for the process: zlib is linked and the GDI+ bridge
// is built over Qt, so everything is present by default. Tests turn a facility off to reach
// the paths that run without it.
struct ImagingCaps {
  bool zlibCrc32 = true;       // "zlib" exports "crc32"
  bool zlibUncompress = true;  // "zlib" exports "uncompress"
  bool gdiplus = true;         // "gdiplus" exports "GdiplusStartup" (and starts)
  bool alphaBlend = true;      // the system blend of cAlphaImage::Render may be used
  bool systemPicture = true;   // the system picture loader (ArrayToPicture) may be used
};
const ImagingCaps& CurrentImagingCaps();

// Sets the capabilities for the guard's lifetime (tests) and puts the previous ones back.
class ScopedImagingCaps {
 public:
  explicit ScopedImagingCaps(const ImagingCaps& caps);
  ~ScopedImagingCaps();
  ScopedImagingCaps(const ScopedImagingCaps&) = delete;
  ScopedImagingCaps& operator=(const ScopedImagingCaps&) = delete;

 private:
  ImagingCaps previous_;
};

// The export probe: true when the library is present and exports the function. Known are
// "zlib" with "crc32" and "uncompress" and "gdiplus" with "GdiplusStartup" (a ".dll" suffix
// and letter case are ignored), answered by the capabilities above; anything else is false.
bool IsDllFunctionAvailable(const QString& library, const QString& function);

// True when the byte array holds no bytes.
inline bool IsArrayEmpty(const QByteArray& bytes) { return bytes.isEmpty(); }

// Bytes of one bitmap row: ((bitCount * width + 31) with the low five bits cleared) / 8.
// Nothing when the arithmetic leaves the signed 32-bit range.
std::optional<std::int32_t> ScanlineBytes(std::uint8_t bitCount, std::int32_t width);

// The four bytes in reverse order (big-endian to native and back); the sign bit moves like
// any other bit.
constexpr std::int32_t ReverseLong(std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  return static_cast<std::int32_t>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
}

// True for an existing regular file (links followed; hidden files count; folders, devices
// and pipes do not). The name is taken literally: "*" and "?" are plain characters.
bool FileExists(const QString& fileName);

// The system picture loader on `size` bytes from `offset` (BMP, JPEG, GIF, ICO/CUR); nothing
// when the range does not lie inside the bytes, the loader refuses them or is turned off.
std::optional<QImage> ArrayToPicture(ByteView bytes, std::int64_t offset, std::int64_t size);

}  // namespace melodeck
