// The PNG decoder on any bytes, GDI+ off: with zlib's crc32 and inflating, and again without
// them (no CRC tests, the own inflater).
#include "fuzz/decoder_fuzz.h"
#include "imaging/decoder_utils.h"
#include "imaging/png/png_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool zlib : {true, false}) {
    melodeck::ImagingCaps caps;
    caps.gdiplus = false;
    caps.zlibCrc32 = caps.zlibUncompress = zlib;
    const melodeck::ScopedImagingCaps scoped(caps);
    FuzzDecoder<melodeck::cPNGparser>(data, size);
  }
  return 0;
}
