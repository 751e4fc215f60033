/*
 * Supplies the default decoder order unless a guard has put a replacement in the shared static.
 */
#include "imaging/image_decoder.h"

#include <optional>

namespace melodeck {
namespace {

std::optional<std::vector<DecoderFactory>>& Override() {
  static std::optional<std::vector<DecoderFactory>> chain;
  return chain;
}

}  // namespace

std::vector<DecoderFactory> LoadChain() {
  // An empty replacement still counts and yields no decoders.
  if (Override()) return *Override();
  return {NewPngDecoder, NewGifDecoder, NewIcoDecoder, NewBmpDecoder};
}

ScopedLoadChain::ScopedLoadChain(std::vector<DecoderFactory> chain) : hadPrevious_(Override().has_value()) {
  if (hadPrevious_) previous_ = *Override();
  Override() = std::move(chain);
}

// Nested guards must end in reverse order, as each restores what it found.
ScopedLoadChain::~ScopedLoadChain() {
  if (hadPrevious_)
    Override() = std::move(previous_);
  else
    Override().reset();
}

}  // namespace melodeck
