// The BMP decoder on any bytes, the system picture loader off: our own code decodes the
// 32-bit uncompressed bitmaps and refuses every other kind.
#include "fuzz/decoder_fuzz.h"
#include "imaging/bmp_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzDecoder<melodeck::cBMPparser>(data, size);
}
