// Stands in for cPNGparser until it is built: PNG through the GDI+ bridge alone. The PNG
// decoder's own file replaces this one (delete this file when defining NewPngDecoder).
#include "imaging/alpha_image.h"
#include "imaging/gdiplus_bridge.h"
#include "imaging/image_decoder.h"

#include <cstring>

namespace melodeck {
namespace {

class PngThroughGdiplus : public ImageDecoder {
 public:
  bool LoadStream(ByteView bytes, cAlphaImage& host, DecodeRequest&) override {
    static constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (!bytes.Has(0, 8) || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    cGDIPlus().LoadImageGDIplus(QString(), bytes, host);
    return true;  // a PNG, decoded or not
  }
};

}  // namespace

std::unique_ptr<ImageDecoder> NewPngDecoder() { return std::make_unique<PngThroughGdiplus>(); }

}  // namespace melodeck
