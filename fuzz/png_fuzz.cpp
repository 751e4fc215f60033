// The PNG decoder on any bytes, GDI+ off: with zlib's crc32 and uncompress, and again
// without them (no CRC tests, the own inflater). Must end, and read and write only what it
// owns.
#include <cstddef>
#include <cstdint>

#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "imaging/png/png_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool zlib : {true, false}) {
    melodeck::ImagingCaps caps;
    caps.gdiplus = false;
    caps.zlibCrc32 = caps.zlibUncompress = zlib;
    const melodeck::ScopedImagingCaps scoped(caps);
    melodeck::cAlphaImage host;
    melodeck::cPNGparser parser;
    parser.LoadStream(melodeck::ByteView(data, std::int64_t(size)), host, 0, std::int64_t(size));
  }
  return 0;
}
