// cAlphaImage: saving as bitmap or PNG, resizing, trimming, checkerboard, rotation, grey.
#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "imaging/gdiplus_bridge.h"
#include "platform/picture/image_limits.h"
#include "platform/toolkit/message_box.h"

#include <QSaveFile>

#include <cmath>
#include <cstring>

namespace melodeck {

namespace {

// Writes the low byte first whatever the machine's byte order, as bitmap files require: 0x1234
// becomes 34 12.
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

// A 14-byte file header plus a 40-byte info header; the pixels start right after them.
constexpr int kBitmapHeaders = 54;

// The file and info headers of a 32-bit bottom-up bitmap of w x h pixels.
void BitmapHeaders(std::uint8_t* h, int width, int height) {
  // The fields not written below stay 0, which for a bitmap means no compression, no stated
  // resolution and no palette. A 2x3 picture gets 24 pixel bytes and a file size of 78.
  std::memset(h, 0, kBitmapHeaders);
  const std::uint32_t pixelBytes = std::uint32_t(width) * std::uint32_t(height) * 4;
  h[0] = 'B';
  h[1] = 'M';
  Put32(h + 2, kBitmapHeaders + pixelBytes);
  Put32(h + 10, kBitmapHeaders);
  Put32(h + 14, 40);
  Put32(h + 18, std::uint32_t(width));
  // A positive height declares the rows as bottom-up. The image stores them that way too, so the
  // savers write the pixels without reordering.
  Put32(h + 22, std::uint32_t(height));
  Put16(h + 26, 1);
  Put16(h + 28, 32);
  Put32(h + 34, pixelBytes);
}

// An existing file is replaced only when the user agrees (when asked to ask).
bool MayReplace(const QString& FileName, bool PromptOverwrite) {
  // The question appears only when prompting is on and the file exists; a new file name passes
  // without one.
  if (!PromptOverwrite || !FileExists(FileName)) return true;
  MsgBoxRequest question;
  question.title = "Overwrite Confirmation";
  question.text = "Overwrite current file?";
  question.buttons = MsgBoxButtons::YesNo;
  question.defaultNo = true;
  return MsgBox(question) == MsgBoxResult::Yes;
}

// The row is a storage row, counted from the bottom of the picture. Byte 3 of each four-byte pixel
// is its alpha, and a value above 0 counts as visible.
bool AlphaAt(const std::uint8_t* bits, int width, int row, int column) {
  return bits[(std::size_t(row) * std::size_t(width) + std::size_t(column)) * 4 + 3] != 0;
}

}  // namespace

// ---- Saving -------------------------------------------------------------------------------

bool cAlphaImage::SaveToFile(const QString& FileName, bool PromptOverwrite) const {
  if (FileName.isEmpty() || Handle() == 0) return false;
  if (!MayReplace(FileName, PromptOverwrite)) return false;
  // A temporary file renamed over the old one: a failed write loses nothing.
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  std::uint8_t headers[kBitmapHeaders];
  BitmapHeaders(headers, width_, height_);
  // Widening the first factor makes the whole product 64-bit.
  const qint64 pixelBytes = qint64(width_) * height_ * 4;
  if (file.write(reinterpret_cast<const char*>(headers), kBitmapHeaders) != kBitmapHeaders ||
      file.write(reinterpret_cast<const char*>(bits_.get()), pixelBytes) != pixelBytes) {
    // Cancelling drops the temporary file, so the file already there stays as it was.
    file.cancelWriting();
    return false;
  }
  // The rename happens here, so a failure at this last step also has to reach the caller.
  return file.commit();
}

// Produces the same bytes as SaveToFile, replacing what outStream held. Without a picture it
// returns before touching outStream.
bool cAlphaImage::SaveToStream(QByteArray& outStream) const {
  if (Handle() == 0) return false;
  const qsizetype pixelBytes = qsizetype(width_) * height_ * 4;
  outStream.resize(kBitmapHeaders + pixelBytes);
  if (outStream.size() != kBitmapHeaders + pixelBytes) {
    outStream.clear();
    return false;
  }
  auto* out = reinterpret_cast<std::uint8_t*>(outStream.data());
  BitmapHeaders(out, width_, height_);
  std::memcpy(out + kBitmapHeaders, bits_.get(), std::size_t(pixelBytes));
  return true;
}

bool cAlphaImage::SaveToFile_PNG(const QString& FileName, bool PromptOverwrite) const {
  if (FileName.isEmpty() || Handle() == 0) return false;
  if (!MayReplace(FileName, PromptOverwrite)) return false;
  return cGDIPlus().SaveToPNG(FileName, nullptr, *this);
}

bool cAlphaImage::SaveToStream_PNG(QByteArray& outStream) const {
  if (Handle() == 0) return false;
  // SaveToPNG takes its destination from whichever is given: an empty name with a stream here, a
  // name with a null stream in SaveToFile_PNG.
  return cGDIPlus().SaveToPNG(QString(), &outStream, *this);
}

// ---- Resizing and trimming ------------------------------------------------------------------

bool cAlphaImage::Resize(int newWidth, int newHeight) {
  if (Handle() == 0) return false;
  if (newWidth == 0) newWidth = width_;
  if (newHeight == 0) newHeight = height_;
  // Signed sizes are compared, so Resize(-width_, 0) is not a no-op: it mirrors the picture left
  // to right.
  if (newWidth == width_ && newHeight == height_) return true;
  // The own pixels are the source of the drawing, so the result is built in a second image and
  // copied back at the end. If that image can't be made, this one is still unchanged.
  cAlphaImage work;
  work.SetGDIplusEnabled(isGDIplusEnabled());
  work.SetHighQualityInterpolation(highQualityInterpolation_);
  if (!work.InitializeDIB(std::abs(newWidth), std::abs(newHeight))) return false;
  work.SetImageType(imageType_);
  work.SetAlpha(alpha_);
  // Handed over so that the copy back, which includes the original format, returns it to this
  // image.
  work.SetOriginalFormat(originalFormat_);
  DrawPictureInto(work, newWidth, newHeight, highQualityInterpolation_ && isGDIplusEnabled());
  work.CopyImageTo(*this, 0, 0, true);
  return true;
}

// Method is a set of sides: 1 left, 2 top, 4 right, 8 bottom, with 0 standing for all four. X and
// Y count from the picture's top left. In a 10x10 picture whose one visible pixel is in column 3,
// row 2, all sides trimmed give X = 3, Y = 2 and a size of 1x1. With UpdateDIB false only the
// rectangle is reported.
bool cAlphaImage::TrimImage(bool UpdateDIB, int Method, int& X, int& Y, int& trimWidth, int& trimHeight) {
  if (Handle() == 0) return false;
  if (!alpha_) {
    // Nothing is transparent: the whole picture is the rectangle.
    X = Y = 0;
    trimWidth = width_;
    trimHeight = height_;
    return true;
  }
  if (Method == 0) Method = 15;
  if (Method < 0) return false;
  const std::uint8_t* bits = bits_.get();
  const std::size_t count = std::size_t(width_) * std::size_t(height_);
  // This scan must come first: the search for the top row below has no bound of its own and ends
  // only because some pixel is visible.
  bool anyVisible = false;
  for (std::size_t i = 0; i < count && !anyVisible; ++i) anyVisible = bits[i * 4 + 3] != 0;
  if (!anyVisible) {
    X = Y = trimWidth = trimHeight = 0;
    return false;
  }
  auto rowVisible = [&](int row) {
    for (int c = 0; c < width_; ++c)
      if (AlphaAt(bits, width_, row, c)) return true;
    return false;
  };
  // Storage rows are bottom-up: the top of the picture is row height - 1.
  int top = 0, bottom = 0;
  if (Method & 2)
    while (!rowVisible(height_ - 1 - top)) ++top;
  // The bound keeps the bottom search out of the rows already cut from the top.
  if (Method & 8)
    while (bottom < height_ - top && !rowVisible(bottom)) ++bottom;
  // Columns are searched in the kept rows only. The rows cut off hold no visible pixel, so this
  // saves work without changing the result.
  const int keptHeight = height_ - top - bottom;
  auto columnVisible = [&](int column) {
    for (int r = bottom; r < bottom + keptHeight; ++r)
      if (AlphaAt(bits, width_, r, column)) return true;
    return false;
  };
  int first = 0, last = width_ - 1;
  if (Method & 1)
    while (first < width_ - 1 && !columnVisible(first)) ++first;
  if (Method & 4)
    while (last > first && !columnVisible(last)) --last;
  if (last < first) last = first;
  X = first;
  Y = top;
  trimWidth = last - first + 1;
  trimHeight = keptHeight;

  // A rectangle equal to the whole picture needs no new image.
  if (UpdateDIB && (trimWidth != width_ || trimHeight != height_)) {
    cAlphaImage work;
    work.SetGDIplusEnabled(isGDIplusEnabled());
    work.SetHighQualityInterpolation(highQualityInterpolation_);
    if (!work.InitializeDIB(trimWidth, trimHeight)) return true;
    work.SetAlpha(alpha_);
    work.SetImageType(imageType_);
    work.SetOriginalFormat(originalFormat_);
    // Row r of the result is storage row bottom + r, starting at column first. The pointer bits
    // refers to this image's present buffer, so the copy back, which may replace that buffer, has
    // to wait until the loop is done.
    for (int r = 0; r < trimHeight; ++r)
      std::memcpy(work.BitsPointer() + std::size_t(r) * std::size_t(trimWidth) * 4,
                  bits + (std::size_t(bottom + r) * std::size_t(width_) + std::size_t(first)) * 4,
                  std::size_t(trimWidth) * 4);
    work.CopyImageTo(*this, 0, 0, true);
  }
  return true;
}

// ---- Painting in place --------------------------------------------------------------------

bool cAlphaImage::CreateCheckerBoard(int CheckerSize, std::uint32_t FirstColor, std::uint32_t SecondColor) {
  if (Handle() == 0) return false;
  // Colours arrive with red in the lowest byte, while pixels are stored blue, green, red, alpha,
  // so the outer bytes swap: 0x0000FF becomes 0, 0, 255, 255, an opaque red.
  const std::uint8_t first[4] = {std::uint8_t(FirstColor >> 16), std::uint8_t(FirstColor >> 8), std::uint8_t(FirstColor), 255};
  const std::uint8_t second[4] = {std::uint8_t(SecondColor >> 16), std::uint8_t(SecondColor >> 8), std::uint8_t(SecondColor), 255};
  for (int y = 0; y < height_; ++y) {  // y from the top
    std::uint8_t* row = bits_.get() + std::size_t(height_ - 1 - y) * std::size_t(width_) * 4;
    // A size below 1 draws no pattern: the colours stay and the pixels just become opaque. It also
    // keeps the divisions below away from zero.
    if (CheckerSize < 1) {
      for (int x = 0; x < width_; ++x) row[x * 4 + 3] = 255;
      continue;
    }
    // Cells alternate by the parity of their column and row numbers, with the first colour at the
    // top left. With size 8, the pixel x = 10, y = 3 lies in cell 1, 0 and gets the second colour.
    const int rowParity = (y / CheckerSize) & 1;
    for (int x = 0; x < width_; ++x)
      std::memcpy(row + std::size_t(x) * 4, (((x / CheckerSize) & 1) ^ rowParity) ? second : first, 4);
  }
  // Either way, each pixel now has alpha 255.
  alpha_ = false;
  imageType_ = 64;
  return true;
}

bool cAlphaImage::MakeGrayScale(int Formula) {
  if (Handle() == 0) return false;
  // With GDI+ on, its result is final; the weights below belong to the own conversion only.
  if (isGDIplusEnabled()) return cGDIPlus().GrayScaleGDIplus(*this, Formula);
  // Each set of weights adds up to 1, so a grey value stays within the range of the three channels
  // it comes from. That also keeps it from exceeding the alpha of a premultiplied pixel, whose
  // fourth byte is left alone.
  float wr = 0.213f, wg = 0.715f, wb = 0.072f;
  if (Formula == 1) wr = 0.299f, wg = 0.587f, wb = 0.114f;
  else if (Formula == 2) wr = 0.333f, wg = 0.334f, wb = 0.333f;
  std::uint8_t* p = bits_.get();
  const std::size_t count = std::size_t(width_) * std::size_t(height_);
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    const float s = float(p[0]) * wb + float(p[1]) * wg + float(p[2]) * wr;
    // Rounding at 1/255 steps before the truncating division absorbs float error: a sum of
    // 254.9999 becomes 65025 and then 255, where plain truncation would give 254. A sum of 21.41
    // becomes 5460 and then 21.
    const long g = std::lrint(double(s) * 255.0);  // halves to even
    p[0] = p[1] = p[2] = std::uint8_t(g / 255);
  }
  return true;
}

// ---- Rotation -------------------------------------------------------------------------------

bool cAlphaImage::RotateAtCenterPoint(DeviceContext* HDC, int Angle, int CenterPointX, int CenterPointY, int destWidth,
                                      int destHeight, int SrcX, int SrcY, int srcWidth, int srcHeight, int Opacity) {
  // Zero sizes are resolved here because the corner depends on half the size: centre 100 and width
  // 50 give a left edge of 75.
  if (destWidth == 0) destWidth = width_;
  if (destHeight == 0) destHeight = height_;
  return RotateAtTopLeft(HDC, Angle, CenterPointX - destWidth / 2, CenterPointY - destHeight / 2, destWidth, destHeight,
                         SrcX, SrcY, srcWidth, srcHeight, Opacity);
}

// Multiples of 360 degrees go to Render. Other angles try GDI+ if it is on, then the own rotation,
// which draws into a square work image and hands that to Render. Unlike Render, this method
// refuses a negative source corner for a real rotation.
bool cAlphaImage::RotateAtTopLeft(DeviceContext* HDC, int Angle, int TopX, int TopY, int destWidth, int destHeight,
                                  int SrcX, int SrcY, int srcWidth, int srcHeight, int Opacity) {
  if (Handle() == 0 || !HDC) return false;
  // The remainder keeps its sign, so -450 becomes -90.
  const int angle = Angle % 360;
  if (angle == 0)
    return Render(HDC, TopX, TopY, destWidth, destHeight, SrcX, SrcY, srcWidth, srcHeight, Opacity, true, true);
  if (SrcX < 0 || SrcY < 0) return false;
  if (srcWidth < 1) srcWidth = width_;
  if (srcHeight < 1) srcHeight = height_;
  if (std::int64_t(SrcX) + srcWidth > width_ || std::int64_t(SrcY) + srcHeight > height_) return false;
  if (destWidth == 0) destWidth = width_;
  if (destHeight == 0) destHeight = height_;
  if (Opacity == 0) return true;

  if (isGDIplusEnabled()) {
    int opacity = int(std::llabs(std::int64_t(Opacity)) % 100);
    if (opacity == 0) opacity = 100;
    // Only a success returns here; if GDI+ fails, the own rotation below takes over.
    if (cGDIPlus().RenderGDIplus(*this, HDC, float(Angle), opacity, TopX, TopY, destWidth, destHeight, SrcX, SrcY,
                                 srcWidth, srcHeight, highQualityInterpolation_))
      return true;
  }

  // Own rotation. A mirrored draw first copies the rectangle, mirrored, into a buffer.
  if (destWidth < 0) TopX += destWidth;
  // A negative size extends left or up from the given corner: TopX 125 with width -50 covers 75 to
  // 125. The corner has to move before MirrorIntoBuffer makes the sizes positive.
  if (destHeight < 0) TopY += destHeight;
  PixelBuffer mirror;
  MirrorIntoBuffer(SrcX, SrcY, srcWidth, srcHeight, destWidth, destHeight, mirror);
  // After mirroring, the source is a buffer of exactly the rectangle's size and SrcX and SrcY are
  // 0. Otherwise the rectangle is read in place from the image.
  const bool fromMirror = !mirror.empty();
  const auto* source = fromMirror ? reinterpret_cast<const std::uint8_t*>(mirror.pixels.data()) : bits_.get();
  const int sourceWidth = fromMirror ? mirror.width : width_;
  const int sourceHeight = fromMirror ? mirror.height : height_;

  // Rows count from the bottom; b0 is the rectangle's bottom row.
  const int b0 = sourceHeight - srcHeight - SrcY;
  // These are destination over source, so the steps through the source below divide by them.
  const double xScale = double(destWidth) / srcWidth, yScale = double(destHeight) / srcHeight;
  double cosT, sinT;
  if (angle % 90 == 0) {
    // Exact values: cos(pi/2) computed is 6e-17 and would move samples across an edge.
    static constexpr int kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    // The index is the negated angle in quarter turns, brought into 0..3: 90 degrees gives -1,
    // then 3, hence cosine 0 and sine -1.
    const int quarter = ((-angle / 90) % 4 + 4) % 4;
    cosT = kCos[quarter];
    sinT = kSin[quarter];
  } else {
    const double theta = -double(angle) * (4.0 * std::atan(1.0)) / 180.0;
    cosT = std::cos(theta);
    sinT = std::sin(theta);
  }
  // The loops run over the output and ask where each cell comes from in the source. Mapping in
  // that direction leaves no holes when the picture is turned or enlarged.
  const double cosX = cosT / xScale, sinX = sinT / xScale, cosY = cosT / yScale, sinY = sinT / yScale;
  // Doubles: the squares of large sizes do not fit 32 bits.
  const double diagonal = std::sqrt(double(destWidth) * destWidth + double(destHeight) * destHeight);
  // The diagonal of the destination is the side of a square that holds it at any angle: 30x40
  // needs 50x50.
  const std::int64_t side = std::llrint(diagonal);
  if (side < 1 || side > kMaxImageSide) return false;
  const int s = int(side);
  const int cx = SrcX + srcWidth / 2, cy = b0 + srcHeight / 2;
  // These offsets put the centre of the source at the centre of the square. With s = 50 and
  // srcWidth = 30, offX is 10, and column 10 + 15 = 25 maps to the source's centre column.
  const int offX = (s - srcWidth) / 2, offY = (s - srcHeight) / 2;

  cAlphaImage work;
  work.SetGDIplusEnabled(isGDIplusEnabled());
  work.SetHighQualityInterpolation(highQualityInterpolation_);
  if (!work.InitializeDIB(s, s)) return false;
  // Cells that fall outside the source are not written, and per-pixel alpha lets the destination
  // show through there.
  work.SetAlpha(true);

  const double left = SrcX, right = double(SrcX) + srcWidth, low = b0, high = double(b0) + srcHeight;
  const int lastColumn = SrcX + srcWidth - 1, lastRow = b0 + srcHeight - 1;
  auto pixel = [&](int column, int row) { return source + (std::size_t(row) * std::size_t(sourceWidth) + std::size_t(column)) * 4; };
  std::uint8_t* out = work.BitsPointer();
  for (int r = 0; r < s; ++r) {
    const double dy = r - offY - srcHeight / 2;
    const double dx0 = 0 - offX - srcWidth / 2;
    // Each row starts from its own exact position; along the row one addition per cell.
    double sx = cx + dx0 * cosX + dy * sinX;
    double sy = cy + dy * cosY - dx0 * sinY;
    // The output pointer and the source position advance in the loop header, so the continue
    // statements below still move on to the next cell.
    for (int c = 0; c < s; ++c, out += 4, sx += cosX, sy -= sinY) {
      // Testing the position against half-open ranges before taking the floor keeps ix and iy
      // inside the rectangle, so pixel() is never asked for a column or row beyond it.
      if (!(sx >= left && sx < right && sy >= low && sy < high)) continue;
      const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
      if (!highQualityInterpolation_) {
        std::memcpy(out, pixel(ix, iy), 4);
        continue;
      }
      // Bilinear between columns ix, ix + 1 and rows iy, iy + 1, inside the rectangle.
      const double fx = ix < lastColumn ? sx - ix : 0.0;
      // On the last row the neighbour is the row itself and its weight 0; the last column is
      // treated alike. No colour from outside the rectangle gets in.
      const double fy = iy < lastRow ? sy - iy : 0.0;
      const int ix1 = ix < lastColumn ? ix + 1 : ix, iy1 = iy < lastRow ? iy + 1 : iy;
      const std::uint8_t* p00 = pixel(ix, iy);
      const std::uint8_t* p10 = pixel(ix1, iy);
      const std::uint8_t* p01 = pixel(ix, iy1);
      const std::uint8_t* p11 = pixel(ix1, iy1);
      for (int k = 0; k < 4; ++k) {
        // The two columns are mixed first, then the two rows: values 100 and 200 with fx = 0.25
        // give 125. Alpha is mixed like the colours, which suits premultiplied pixels.
        const double top = p00[k] * (1 - fx) + p10[k] * fx;
        const double bottomRow = p01[k] * (1 - fx) + p11[k] * fx;
        out[k] = std::uint8_t(top * (1 - fy) + bottomRow * fy);
      }
    }
  }
  // The square is placed so that its centre meets the destination's: TopX 75, width 30 and s 50
  // give 75 + 15 - 25 = 65. Opacity goes on unreduced because Render brings it into range itself.
  return work.Render(HDC, TopX + destWidth / 2 - s / 2, TopY + destHeight / 2 - s / 2, s, s, 0, 0, s, s, Opacity, true,
                     true);
}

}  // namespace melodeck
