#include "imaging/alpha_image.h"

#include "imaging/decoder_utils.h"
#include "imaging/gdiplus_bridge.h"
#include "imaging/image_decoder.h"
#include "platform/fs/fs.h"
#include "platform/picture/image_limits.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace melodeck {
namespace {

// Shorter files are never offered to the decoders.
constexpr std::int64_t kMinImageFileBytes = 57;

}  // namespace

cAlphaImage::cAlphaImage() {
  // Our system blend is own code, so it is there unless a test turns it off.
  DIBFlags_ = CurrentImagingCaps().alphaBlend ? 1 : 0;
  SetGDIplusEnabled(true);
  if (isGDIplusEnabled()) highQualityInterpolation_ = true;
}

cAlphaImage::~cAlphaImage() { DestroyDIB(); }

// ---- Loading --------------------------------------------------------------------------------

bool cAlphaImage::LoadPicture_File(const QString& FileName, int iconCx, int iconCy, bool SaveFormat) {
  if (!FileExists(FileName)) return false;
  const QFileInfo info(FileName);
  if (info.size() < kMinImageFileBytes || info.size() > kMaxImageFileBytes) return false;
  QByteArray bytes;
  std::int64_t start = 0;
  std::int64_t length = 0;
  const bool ok = LoadPictureEx(FileName, bytes, iconCx, iconCy, start, length, SaveFormat);
  // Skin loads come in long runs: let the window breathe between them.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  return ok;
}

bool cAlphaImage::LoadPictureEx(const QString& FileName, QByteArray& bytes, int& iconCx, int& iconCy,
                                std::int64_t& streamStart, std::int64_t& streamLength, bool keepBytes) {
  DestroyDIB();
  if (!FileName.isEmpty()) {
    // One read of the whole file serves every decoder.
    if (!ReadWholeFile(FileName, kMaxImageFileBytes, &bytes)) return false;
    streamStart = 0;
    streamLength = bytes.size();
  } else if (streamLength <= 0) {
    streamLength = bytes.size() - streamStart;  // the rest of the array
  }
  const ByteView all = ByteView::Of(bytes);
  if (!all.Has(streamStart, streamLength) || streamLength == 0) return false;
  const ByteView picture = all.Sub(streamStart, streamLength);

  if (iconCx < 0) iconCx = 0;
  if (iconCy < 0) iconCy = 0;
  DecodeRequest request{iconCx, iconCy};
  for (const DecoderFactory& factory : LoadChain()) {
    std::unique_ptr<ImageDecoder> decoder = factory();
    if (!decoder) continue;
    if (decoder->LoadStream(picture, *this, request)) break;
    // A decoder that refused the bytes must not leave a half-made picture for the next one.
    if (Handle() != 0) DestroyDIB();
  }
  iconCx = request.iconCx;
  iconCy = request.iconCy;
  if (Handle() == 0) return false;
  if (keepBytes) originalFormat_ = bytes;
  return true;
}

// ---- Bitmap and device context ----------------------------------------------------------------

bool cAlphaImage::InitializeDIB(int Width, int Height) {
  DestroyDIB();
  const std::int64_t w = Width;
  const std::int64_t h = Height < 0 ? -static_cast<std::int64_t>(Height) : Height;
  if (!ImageSizeAllowed(w, h)) return false;
  // calloc: the pixels must start zeroed (transparent black), and large zero blocks come
  // from the system already cleared.
  auto* memory = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(w * h), 4));
  if (!memory) return false;
  bits_.reset(memory);
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);
  if (manageOwnDC_ && !ownDC_) ownDC_ = std::make_unique<DeviceContext>();
  return true;
}

void cAlphaImage::DestroyDIB() {
  ownDC_.reset();
  selected_ = false;
  if (bits_) {
    bits_.reset();
    originalFormat_.clear();
  }
  width_ = height_ = 0;
  alpha_ = false;
  imageType_ = 0;
}

DeviceContext* cAlphaImage::LoadDIBinDC(bool bLoad) {
  if (bLoad) {
    if (!bits_) return nullptr;
    if (!ownDC_) ownDC_ = std::make_unique<DeviceContext>();
    if (!selected_) {
      ownDC_->bitmap = Pixels();
      selected_ = true;
    }
    return ownDC_.get();
  }
  if (selected_ && ownDC_) {
    ownDC_->bitmap = {};
    if (!manageOwnDC_) ownDC_.reset();
  }
  selected_ = false;
  return nullptr;
}

void cAlphaImage::SetManageOwnDC(bool bManage) {
  if (!bManage) {
    ownDC_.reset();
    selected_ = false;
  } else if (!ownDC_ && bits_) {
    ownDC_ = std::make_unique<DeviceContext>();
  }
  manageOwnDC_ = bManage;
}

void cAlphaImage::SetGDIplusEnabled(bool Enabled) {
  DIBFlags_ &= ~2;
  if (Enabled && cGDIPlus().isGDIplusOk()) DIBFlags_ |= 2;
}

}  // namespace melodeck
