#pragma once

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace melodeck {

// 32-bit premultiplied BGRA pixels (QImage::Format_ARGB32_Premultiplied in memory), seen from
// the top row of the picture down. `stride` is the byte step from one row to the row below
// it: positive over top-down memory (a picture box), negative over bottom-up memory (an image).
struct PixelView {
  std::uint8_t* top = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;

  bool empty() const { return top == nullptr || width <= 0 || height <= 0; }
  std::uint8_t* row(int y) const { return top + static_cast<std::ptrdiff_t>(y) * stride; }
  std::uint32_t* row32(int y) const { return reinterpret_cast<std::uint32_t*>(row(y)); }
  bool bottomUp() const { return stride < 0; }

  // Over rows that start at `bits`, top row first.
  static PixelView TopDown(std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine) {
    return {bits, width, height, bytesPerLine};
  }
  // Over rows of width * 4 bytes that start at `bits` with the bottom row.
  static PixelView BottomUp(std::uint8_t* bits, int width, int height) {
    const std::ptrdiff_t line = static_cast<std::ptrdiff_t>(width) * 4;
    return {bits + line * (height - 1), width, height, -line};
  }
  static PixelView Of(QImage& image) {  // image in Format_ARGB32_Premultiplied
    return {image.bits(), image.width(), image.height(), image.bytesPerLine()};
  }
};

// The raster operation and the stretch modes that the drawing code names.
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
enum StretchBltMode : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

// A device context: the bitmap selected into it and its stretch mode. Picture boxes and images
// own theirs; drawing calls take a pointer, and a null pointer is "no device context".
class DeviceContext {
 public:
  PixelView bitmap;  // empty while nothing is selected
  int stretchMode = BLACKONWHITE;
};

// Sets the stretch mode (BLACKONWHITE .. HALFTONE) and returns the previous one; 0 for a null
// context or an unknown mode. HALFTONE makes later stretched copies and renders smooth.
int SetStretchBltMode(DeviceContext* dc, int mode);

// Copies a rectangle of `src` to `dst` (SRCCOPY: all four bytes replace the destination),
// clipped to both bitmaps (a copy that is clipped away entirely succeeds and draws nothing).
// False when a context is null or has no bitmap, the raster operation is not SRCCOPY, or a
// size is not positive.
bool BitBlt(DeviceContext* dst, int x, int y, int w, int h, DeviceContext* src, int srcX, int srcY,
            std::uint32_t rop = SRCCOPY);

// As BitBlt, scaling the source rectangle to the destination rectangle: smooth when the
// destination's stretch mode is HALFTONE, else nearest pixel. The parts of the source
// rectangle outside the source bitmap draw nothing.
bool StretchBlt(DeviceContext* dst, int x, int y, int w, int h, DeviceContext* src, int srcX, int srcY,
                int srcW, int srcH, std::uint32_t rop = SRCCOPY);

// A QImage over the view's memory without a copy, in memory order: over bottom-up memory it
// shows the picture upside down. Empty for an empty view.
QImage MemoryImage(const PixelView& view);

// A painter on a view in picture coordinates (y = 0 the top row), whatever the memory order.
// Keep it only for one drawing call: the memory must outlive it.
class ViewPainter {
 public:
  explicit ViewPainter(const PixelView& view);
  ~ViewPainter();
  ViewPainter(const ViewPainter&) = delete;
  ViewPainter& operator=(const ViewPainter&) = delete;

  bool active() const { return painter_ && painter_->isActive(); }
  QPainter& painter() { return *painter_; }

 private:
  QImage image_;
  std::optional<QPainter> painter_;
};

}  // namespace melodeck
