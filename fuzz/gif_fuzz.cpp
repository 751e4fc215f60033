// The GIF decoder on any bytes.
#include "fuzz/decoder_fuzz.h"
#include "imaging/gif/gif_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzDecoder<melodeck::cGIFparser>(data, size);
}
