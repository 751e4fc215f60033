#pragma once

#include <cstdint>

namespace melodeck {

// The image the PNG decoder writes into: a zeroed 32-bit bitmap, premultiplied blue, green,
// red, alpha, bottom row first, Width * 4 bytes a row.
class PngHost {
 public:
  virtual ~PngHost() = default;
  virtual bool InitializeDIB(int Width, int Height) = 0;
  virtual std::uint8_t* BitsPointer() const = 0;
  virtual void DestroyDIB() = 0;
  virtual void SetAlpha(bool Value) = 0;
  virtual void SetImageType(int Value) = 0;
};

// Which zlib functions the decoder may use (tests turn them off).
struct PngCaps {
  bool zlibCrc32 = true;
  bool zlibUncompress = true;
};
inline PngCaps& CurrentPngCaps() {
  static PngCaps caps;
  return caps;
}

}  // namespace melodeck
