#pragma once

#include "imaging/byte_view.h"
#include "platform/surface/device_context.h"

#include <QByteArray>
#include <QString>

namespace melodeck {

class cAlphaImage;

// The image class's way to the GDI+ layer (platform/gdiplus, over Qt). Stateless: make one
// for each use. Every operation reports false and changes nothing while the capability flag
// `gdiplus` is off.
class cGDIPlus {
 public:
  // GDI+ is present.
  bool isGDIplusOk() const;

  // The image as PNG: into `FileName` (through a temporary file and a rename), or, with an
  // empty name, into `outStream` (exactly the PNG's bytes). An image without `alpha` is saved
  // opaque, ignoring its fourth bytes.
  bool SaveToPNG(const QString& FileName, QByteArray* outStream, const cAlphaImage& cHost) const;

  // Draws the source rectangle of `image` (top-down picture coordinates) into the destination
  // rectangle: a negative height draws it upside down, a negative width mirrors it; `angle`
  // (degrees, clockwise on screen) turns it about its centre; `opacity` in percent (0 draws
  // nothing and answers true); bilinear or area-averaged sampling when `highQuality`, else
  // nearest pixel.
  bool RenderGDIplus(const cAlphaImage& image, DeviceContext* dc, float angle, int opacity, int x, int y, int width,
                     int height, int srcX, int srcY, int srcWidth, int srcHeight, bool highQuality) const;

  // Decodes a picture of any format Qt reads from the file (a non-empty name) or from the
  // bytes into the host: InitializeDIB, premultiplied pixels, `alpha` = the picture has an
  // alpha channel, ImageType 10. False with the host left as it was when GDI+ is off or the
  // picture cannot be decoded; false with the host empty when its bitmap cannot be made.
  bool LoadImageGDIplus(const QString& FileName, ByteView bytes, cAlphaImage& cHost) const;

  // Turns the image grey in place: formula 1 weighs red, green, blue 0.299, 0.587, 0.114;
  // 2 weighs 0.333, 0.334, 0.333; any other 0.213, 0.715, 0.072. Alpha stays.
  bool GrayScaleGDIplus(cAlphaImage& image, int formula) const;
};

}  // namespace melodeck
