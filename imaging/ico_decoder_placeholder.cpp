// Stands in for cICOparser until it is built: takes nothing, so these files reach the system
// picture loader at the end of the chain. The decoder's own file replaces this one (delete
// this file when defining NewIcoDecoder).
#include "imaging/image_decoder.h"

namespace melodeck {
namespace {

class NoIcoDecoder : public ImageDecoder {
 public:
  bool LoadStream(ByteView, cAlphaImage&, DecodeRequest&) override { return false; }
};

}  // namespace

std::unique_ptr<ImageDecoder> NewIcoDecoder() { return std::make_unique<NoIcoDecoder>(); }

}  // namespace melodeck
