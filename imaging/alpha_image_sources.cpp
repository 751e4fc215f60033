// cAlphaImage: loads from byte arrays, resources and picture objects, fitting sizes and copies.
#include "imaging/alpha_image.h"
#include "imaging/bmp_parser.h"
#include "imaging/gdiplus_bridge.h"

#include <QFile>

#include <cstring>

namespace melodeck {

namespace {

constexpr std::int64_t kMinPictureBytes = 57;

}  // namespace

// A negative streamStart counts as 0, and a streamLength of 0 means everything from streamStart to
// the end: for a 1000-byte array, start 200 and length 0 give a range of 800 bytes. Each refusal
// happens here, before LoadPictureEx, so the current picture survives it.
bool cAlphaImage::LoadPicture_Stream(const QByteArray& inStream, int iconCx, int iconCy, std::int64_t streamStart,
                                     std::int64_t streamLength, bool SaveFormat) {
  if (inStream.isEmpty()) return false;
  if (streamStart < 0) streamStart = 0;
  // A start beyond the end gives a negative length here, which the minimum-size test below then
  // refuses.
  if (streamLength == 0) streamLength = inStream.size() - streamStart;
  // A range that is short or leaves the array is refused before the picture is discarded.
  if (streamLength < kMinPictureBytes || !ByteView::Of(inStream).Has(streamStart, streamLength)) return false;
  QByteArray bytes = inStream;  // shared, not copied: the chain only reads it
  return LoadPictureEx(QString(), bytes, iconCx, iconCy, streamStart, streamLength, SaveFormat);
}

// With a section, the raw file bytes take the LoadPicture_Stream route, where icon size and stream
// range count. Without one, Qt decodes the resource itself and those four arguments are not used.
bool cAlphaImage::LoadPicture_Resource(const QString& ResIndex, const QString& resSection, int iconCx, int iconCy,
                                       std::int64_t streamStart, std::int64_t streamLength) {
  if (!resSection.isEmpty()) {
    QFile resource(":/" + resSection + "/" + ResIndex);
    if (resource.open(QIODevice::ReadOnly))
      LoadPicture_Stream(resource.readAll(), iconCx, iconCy, streamStart, streamLength, false);
  } else {
    // A resource that Qt can't decode yields a null image, passed on as an empty optional.
    // LoadPicture_StdPicture then still discards the current picture.
    QImage picture(":/" + ResIndex);
    LoadPicture_StdPicture(picture.isNull() ? std::nullopt : std::optional<QImage>(picture));
  }
  return Handle() != 0;
}

// The old picture is destroyed before the argument is tested, so an absent or null picture leaves
// this image empty.
bool cAlphaImage::LoadPicture_StdPicture(const std::optional<QImage>& Picture) {
  DestroyDIB();
  if (!Picture || Picture->isNull()) return false;
  cBMPparser::ConvertstdPicTo32bpp(Picture, *this, 0);
  return Handle() != 0;
}

// Decodes the kept bytes again, for instance to get another icon size. With no bytes kept,
// LoadPicture_Stream refuses the empty array and the current picture stays.
bool cAlphaImage::LoadPicture_FromOrignalFormat(int iconCx, int iconCy) {
  // A copy: the load discards OriginalFormat before it decodes.
  const QByteArray kept = originalFormat_;
  return LoadPicture_Stream(kept, iconCx, iconCy, 0, 0, true);
}

// Mode 0 fits the picture into the box in proportion, enlarging if needed. Mode 1 does the same
// but leaves a picture that already fits at its own size, mode 2 returns the box itself, and other
// modes return the picture's size. Without a picture the outputs are left as they were.
void cAlphaImage::ScaleImage(int destWidth, int destHeight, int& newWidth, int& newHeight, int ScaleMode) const {
  if (Handle() == 0) return;
  if (ScaleMode == 2) {
    newWidth = destWidth;
    newHeight = destHeight;
    return;
  }
  // 64-bit sides keep the products below from overflowing.
  const std::int64_t w = width_, h = height_, boxW = destWidth, boxH = destHeight;
  if (ScaleMode != 0 && ScaleMode != 1) {
    newWidth = width_;
    newHeight = height_;
    return;
  }
  if (ScaleMode == 1 && w <= boxW && h <= boxH) {
    newWidth = width_;
    newHeight = height_;
    return;
  }
  // In integers: the side that limits is met exactly, the other rounded down.
  if (boxW * h <= boxH * w) {
    // A 400x200 picture in a 100x100 box compares 100 * 200 with 100 * 400, so width limits and
    // the result is 100x50. A 200x400 picture takes the other branch and becomes 50x100.
    newWidth = destWidth;
    newHeight = static_cast<int>(h * boxW / w);
  } else {
    newWidth = static_cast<int>(w * boxH / h);
    newHeight = destHeight;
  }
}

// Creates the target only when the pointer is empty and then hands it this image's drawing
// settings; an existing target keeps its own. With no picture here, an empty pointer stays empty.
void cAlphaImage::CopyImageTo(std::unique_ptr<cAlphaImage>& cDIBclass, int newWidth, int newHeight,
                              bool CopyOriginalFormat) const {
  if (Handle() == 0) return;
  if (!cDIBclass) {
    cDIBclass = std::make_unique<cAlphaImage>();
    cDIBclass->SetGDIplusEnabled(isGDIplusEnabled());
    cDIBclass->SetHighQualityInterpolation(highQualityInterpolation_);
  }
  CopyImageTo(*cDIBclass, newWidth, newHeight, CopyOriginalFormat);
}

// A size of 0 means this picture's own, and a negative size asks for a mirrored copy. The target
// is made with the absolute sizes.
void cAlphaImage::CopyImageTo(cAlphaImage& cDIBclass, int newWidth, int newHeight, bool CopyOriginalFormat) const {
  if (Handle() == 0) return;
  if (newWidth == 0) newWidth = width_;
  if (newHeight == 0) newHeight = height_;
  // The sign takes part in the comparison: minus the own width is not the same size, so a pure
  // mirror goes through drawing and not through the plain copy.
  const bool sameSize = newWidth == width_ && newHeight == height_;
  if (&cDIBclass == this) {
    if (sameSize) return;  // a copy onto itself changes nothing
    // Re-making this image would discard the pixels to be drawn: go through a copy.
    cAlphaImage work;
    work.SetGDIplusEnabled(isGDIplusEnabled());
    work.SetHighQualityInterpolation(highQualityInterpolation_);
    // The original format always goes into the intermediate copy, so that the second call can
    // still pass it on if the caller wants it. That call uses sizes 0, 0 and therefore copies the
    // pixels unscaled.
    CopyImageTo(work, newWidth, newHeight, true);
    work.CopyImageTo(cDIBclass, 0, 0, CopyOriginalFormat);
    return;
  }
  const int w = std::abs(newWidth), h = std::abs(newHeight);
  // A target that already has the right size keeps its buffer; just its contents and attributes
  // are replaced.
  if (cDIBclass.Handle() == 0 || cDIBclass.Width() != w || cDIBclass.Height() != h) {
    if (!cDIBclass.InitializeDIB(w, h)) return;
  }
  cDIBclass.SetAlpha(alpha_);
  cDIBclass.SetImageType(imageType_);
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  if (sameSize) {
    std::memcpy(cDIBclass.BitsPointer(), bits_.get(), bytes);
  } else {
    // The drawing paths blend: start from transparent so the old content never shows.
    std::memset(cDIBclass.BitsPointer(), 0, bytes);
    // GDI+ goes first when high quality is wanted or the picture is unsuited to the alpha blend.
    // Otherwise DrawPictureInto picks between that blend and the own scaler.
    DrawPictureInto(cDIBclass, newWidth, newHeight, isGDIplusEnabled() && (highQualityInterpolation_ || !isAlphaBlendFriendly()));
  }
  if (CopyOriginalFormat) cDIBclass.SetOriginalFormat(originalFormat_);
}

// The target must already measure the absolute values of newWidth and newHeight, because the own
// scaler takes its ratio from the target's size and not from the arguments.
void cAlphaImage::DrawPictureInto(cAlphaImage& target, int newWidth, int newHeight, bool gdiplusFirst) const {
  const bool mirrored = newWidth < 0 || newHeight < 0;
  if (gdiplusFirst || (!mirrored && isAlphaBlendFriendly() && !highQualityInterpolation_)) {
    DeviceContext* dc = target.LoadDIBinDC(true);
    if (gdiplusFirst) {
      cGDIPlus().RenderGDIplus(*this, dc, 0, 100, 0, 0, newWidth, newHeight, 0, 0, width_, height_, true);
    } else {
      // What Render does on this path with opacity 100, blending and halftone on.
      AlphaBlendInto(dc, 0, 0, newWidth, newHeight, 0, 0, width_, height_, 255, alpha_, true);
    }
    target.LoadDIBinDC(false);
    return;
  }
  PixelBuffer mirror, scaled;
  int srcX = 0, srcY = 0, destWidth = newWidth, destHeight = newHeight;
  // Mirroring copies the source unscaled, turns both sizes positive and leaves srcX and srcY at 0,
  // so the next call reads the mirror from its corner.
  if (mirrored) MirrorIntoBuffer(srcX, srcY, width_, height_, destWidth, destHeight, mirror);
  // Given a target, ScaleIntoBuffer writes straight into its pixels. The empty view and the scaled
  // buffer only fill their places in the call.
  ScaleIntoBuffer(PixelView{}, scaled, mirror, &target, srcX, srcY, width_, height_, 0, 0, destWidth, destHeight);
}

// With nothing kept, outStream is emptied as well and the result is false.
bool cAlphaImage::GetOrginalFormat(QByteArray& outStream) const {
  outStream = originalFormat_;
  return !outStream.isEmpty();
}

}  // namespace melodeck
