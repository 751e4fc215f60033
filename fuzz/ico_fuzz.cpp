// The icon and cursor decoder on any bytes (PNG entries go on to our PNG decoder).
#include "fuzz/decoder_fuzz.h"
#include "imaging/ico/ico_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzDecoder<melodeck::cICOparser>(data, size);
}
