#pragma once

#include "platform/surface/device_context.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace melodeck {

class cAlphaImage;

// Pixels in the image layout (premultiplied BGRA, bottom row first, no row gap) that the own
// drawing routines work on: the mirror and scale buffers of Render.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, bottom row first

  bool empty() const { return width <= 0 || height <= 0; }
  void clear() { width = height = 0; }  // keeps the memory for the next draw
  void reset(int w, int h) {
    width = w;
    height = h;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  }
  std::uint32_t* row(int storageRow) { return pixels.data() + static_cast<std::size_t>(storageRow) * width; }
  const std::uint32_t* row(int storageRow) const { return pixels.data() + static_cast<std::size_t>(storageRow) * width; }
};

// The one picture type of the jukebox: a 32-bit bitmap with premultiplied alpha.
// Pixels: blue, green, red, alpha; no colour byte above its alpha; rows bottom-up (the first
// row in memory is the bottom row of the picture), ScanWidth() = Width() * 4 bytes each.
// All coordinates given to Render are top-down. An empty image (Handle() == 0) is 0 x 0 and
// draws nothing. Loads and draws report success as a flag and never log.
class cAlphaImage {
 public:
  cAlphaImage();
  ~cAlphaImage();
  cAlphaImage(const cAlphaImage&) = delete;
  cAlphaImage& operator=(const cAlphaImage&) = delete;

  // ---- Loading ----------------------------------------------------------------------------

  // Loads a regular file of at least 57 bytes through the decoder chain (PNG, GIF, ICO/CUR,
  // BMP and the system picture loader), then lets pending window events through once. A file
  // that is missing, not a regular file, too short or too large leaves the image as it was;
  // one that no decoder takes leaves it empty. `iconCx`/`iconCy` ask the icon decoder for an
  // entry size; `SaveFormat` keeps the file's bytes in OriginalFormat.
  bool LoadPicture_File(const QString& FileName, int iconCx = 0, int iconCy = 0, bool SaveFormat = false);

  // ---- Further load sources and copies (their own source files) ---------------------------

  // ---- Properties ---------------------------------------------------------------------------

  bool alpha() const { return alpha_; }
  void SetHighQualityInterpolation(bool Value) { highQualityInterpolation_ = Value; }
  bool HighQualityInterpolation() const { return highQualityInterpolation_; }
  int ImageType() const { return imageType_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint8_t* BitsPointer() const { return bits_.get(); }
  int ScanWidth() const { return width_ * 4; }
  // Non-zero exactly while the image holds a bitmap.
  std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(bits_.get()); }

  // true: lends the image's own device context with its bitmap selected (nullptr without a
  // bitmap); the same context on every call until released. false: releases it (the context
  // is dropped unless ManageOwnDC is on) and returns nullptr.
  DeviceContext* LoadDIBinDC(bool bLoad);
  void SetManageOwnDC(bool bManage);
  bool ManageOwnDC() const { return manageOwnDC_; }
  bool isAlphaBlendFriendly() const { return (DIBFlags_ & 1) != 0; }
  bool isGDIplusEnabled() const { return (DIBFlags_ & 2) != 0; }
  // Turns the GDI+ way on (when the bridge is usable) or off; HighQualityInterpolation stays.
  void SetGDIplusEnabled(bool Enabled);

  // Makes the image a zeroed (transparent black) Width x |Height| bitmap. False, and the
  // image empty, when Width < 1, Height = 0, the size is over the picture limits, or the
  // memory cannot be had.
  bool InitializeDIB(int Width, int Height);
  // Empties the image; ManageOwnDC, HighQualityInterpolation and the GDI+ switch stay.
  void DestroyDIB();

  // The pixels in picture order (top row first, negative stride); empty without a bitmap.
  PixelView Pixels() const { return bits_ ? PixelView::BottomUp(bits_.get(), width_, height_) : PixelView{}; }

  // ---- Drawing ------------------------------------------------------------------------------

  // Draws the source rectangle (top-down picture pixels) scaled into the destination
  // rectangle of `destinationDC`, with per-pixel alpha and an opacity in percent (0 draws
  // nothing and answers true; otherwise |Opacity| mod 100, 0 meaning 100). Zero sizes mean the
  // picture's own size; a negative destination width or height mirrors. Through the GDI+
  // bridge when it is enabled, else the system blend, else the image's own routines.
  bool Render(DeviceContext* destinationDC, int destX, int destY, int destWidth = 0, int destHeight = 0,
              int SrcX = 0, int SrcY = 0, int srcWidth = 0, int srcHeight = 0, int Opacity = 100,
              bool Blend = true, bool SetHalfTone = true);

  // ---- Saving and transformations (their own source files) ----------------------------------

  // ---- For the decoders ---------------------------------------------------------------------

  void SetAlpha(bool Value) { alpha_ = Value; }
  void SetImageType(int Value) { imageType_ = Value; }
  const QByteArray& OriginalFormat() const { return originalFormat_; }

 private:
  friend class AlphaImageTestAccess;

  bool LoadPictureEx(const QString& FileName, QByteArray& bytes, int& iconCx, int& iconCy,
                     std::int64_t& streamStart, std::int64_t& streamLength, bool keepBytes);

  // Own drawing routines (alpha_render.cpp). `mirror` and `scaled` are bottom-up buffers;
  // `target`, when given, receives the pixels instead of the scaled buffer.
  void MirrorIntoBuffer(int& SrcX, int& SrcY, int srcWidth, int srcHeight, int& destWidth, int& destHeight,
                        PixelBuffer& mirror) const;
  bool ScaleIntoBuffer(const PixelView& destBitmap, PixelBuffer& scaled, PixelBuffer& mirror, cAlphaImage* target,
                       int SrcX, int SrcY, int srcWidth, int srcHeight, int destX, int destY, int& destWidth,
                       int& destHeight) const;
  bool BlendIntoDC(const PixelView& destBitmap, const PixelBuffer& scaled, int SrcX, int SrcY, int destX,
                   int destY, int destWidth, int destHeight, int opacityByte) const;
  // The system blend (AlphaBlend) in own code: source-over with a constant opacity, per-pixel
  // alpha only when `perPixelAlpha`, smooth stretching when `halftone`.
  bool AlphaBlendInto(DeviceContext* destinationDC, int destX, int destY, int destWidth, int destHeight, int SrcX,
                      int SrcY, int srcWidth, int srcHeight, int opacityByte, bool perPixelAlpha, bool halftone) const;

  struct FreeDeleter {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };

  // Fields in the order of the image's data model.
  bool highQualityInterpolation_ = false;
  std::unique_ptr<std::uint8_t[], FreeDeleter> bits_;  // Handle and BitsPointer
  int height_ = 0;
  int width_ = 0;
  std::unique_ptr<DeviceContext> ownDC_;
  bool selected_ = false;  // the bitmap is selected into ownDC_ (PrevBitmap != 0)
  int DIBFlags_ = 0;       // bit 0: system blend usable; bit 1: GDI+ usable and enabled
  int imageType_ = 0;
  bool manageOwnDC_ = false;
  bool alpha_ = false;
  QByteArray originalFormat_;

  // ---- Further load sources, copies, saving and transformations ---------------------------
  // alpha_image_sources.cpp and alpha_image_transform.cpp. Nothing in the jukebox calls them.
 public:
  // Loads bytes streamStart .. streamStart + streamLength - 1 of `inStream` through the load
  // chain (a start below 0 counts from 0, a length of 0 means to the end). An empty array, a
  // range under 57 bytes or one running past the array answer false and leave the picture.
  // `SaveFormat` keeps the whole array in OriginalFormat.
  bool LoadPicture_Stream(const QByteArray& inStream, int iconCx = 0, int iconCy = 0, std::int64_t streamStart = 0,
                          std::int64_t streamLength = 0, bool SaveFormat = false);
  // The program's resources (Qt's resource system): with a section, the bytes of
  // ":/<resSection>/<ResIndex>" through LoadPicture_Stream; without one, the picture
  // ":/<ResIndex>" through LoadPicture_StdPicture. Answers whether the image holds a bitmap.
  bool LoadPicture_Resource(const QString& ResIndex, const QString& resSection = QString(), int iconCx = 0,
                            int iconCy = 0, std::int64_t streamStart = 0, std::int64_t streamLength = 0);
  // A picture object of the toolkit (a QImage); the current picture is discarded in any case.
  bool LoadPicture_StdPicture(const std::optional<QImage>& Picture);
  // Decodes the kept source bytes again (they stay kept when that succeeds).
  bool LoadPicture_FromOrignalFormat(int iconCx = 0, int iconCy = 0);
  // The size at which the picture fits the box: ScaleMode 0 fit, 1 fit without enlarging,
  // 2 the box itself, other values the own size. Nothing is written without a bitmap.
  void ScaleImage(int destWidth, int destHeight, int& newWidth, int& newHeight, int ScaleMode = 0) const;
  // Copies the picture into another image: sizes 0 mean the own size, a negative size
  // mirrors. A null destination is created; an existing one is re-made only when its size
  // differs and always gets exactly the copy (old content never shows through).
  void CopyImageTo(std::unique_ptr<cAlphaImage>& cDIBclass, int newWidth = 0, int newHeight = 0,
                   bool CopyOriginalFormat = false) const;
  void CopyImageTo(cAlphaImage& cDIBclass, int newWidth = 0, int newHeight = 0, bool CopyOriginalFormat = false) const;
  bool GetOrginalFormat(QByteArray& outStream) const;
  void SetOriginalFormat(const QByteArray& bytes) { originalFormat_ = bytes; }

  // A 32-bit bitmap file of the pixels as held (54 bytes of headers, bottom row first,
  // premultiplied), written to a temporary file that then replaces `FileName`. With
  // `PromptOverwrite` an existing file is replaced only when the user says yes.
  bool SaveToFile(const QString& FileName, bool PromptOverwrite = false) const;
  bool SaveToFile_PNG(const QString& FileName, bool PromptOverwrite = false) const;
  bool SaveToStream(QByteArray& outStream) const;
  bool SaveToStream_PNG(QByteArray& outStream) const;
  // Resamples the picture to the new size (0: the own size; negative mirrors).
  bool Resize(int newWidth = 0, int newHeight = 0);
  // The smallest rectangle holding every pixel with alpha above 0 on the sides asked for
  // (Method bits 1 left, 2 top, 4 right, 8 bottom; 0 all), top-down; crops to it with
  // `UpdateDIB`. A fully transparent picture answers false with all outputs 0.
  bool TrimImage(bool UpdateDIB, int Method, int& X, int& Y, int& trimWidth, int& trimHeight);
  // Squares of two GDI colours (0x00BBGGRR) from the top-left corner, opaque.
  bool CreateCheckerBoard(int CheckerSize, std::uint32_t FirstColor, std::uint32_t SecondColor);
  // Draws the source rectangle scaled to destWidth x destHeight and turned by Angle degrees
  // (clockwise on screen) about the destination box's centre.
  bool RotateAtCenterPoint(DeviceContext* HDC, int Angle, int CenterPointX, int CenterPointY, int destWidth = 0,
                           int destHeight = 0, int SrcX = 0, int SrcY = 0, int srcWidth = 0, int srcHeight = 0,
                           int Opacity = 100);
  bool RotateAtTopLeft(DeviceContext* HDC, int Angle, int TopX, int TopY, int destWidth = 0, int destHeight = 0,
                       int SrcX = 0, int SrcY = 0, int srcWidth = 0, int srcHeight = 0, int Opacity = 100);
  // Grey in place (Formula 1: 0.299/0.587/0.114, 2: 0.333/0.334/0.333, else 0.213/0.715/0.072).
  bool MakeGrayScale(int Formula = 1);

 private:
  // The whole picture resampled into `target` (already of the copy's size, zeroed) by the
  // first drawing path that applies; `gdiplusFirst` decides whether GDI+ is that path.
  void DrawPictureInto(cAlphaImage& target, int newWidth, int newHeight, bool gdiplusFirst) const;
};

}  // namespace melodeck
