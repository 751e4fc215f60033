// The PNG decoder on any bytes: with zlib's crc32 and inflating, and again without them (no
// CRC tests, the own inflater).
#include "fuzz/decoder_fuzz.h"
#include "imaging/png/png_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool zlib : {true, false}) FuzzDecoder<melodeck::cPNGparser>(data, size, OwnDecodersOnly(zlib));
  return 0;
}
