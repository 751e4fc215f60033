#pragma once
// One decoder of the load chain on any bytes: it must answer without reading outside them,
// and a picture it gives must have premultiplied pixels (no colour byte above its alpha).
// Only our own code decodes: the GDI+ bridge and the system picture loader are off, so no
// uninstrumented library takes an input before our decoders see it.

#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "imaging/image_decoder.h"

#include <cstdint>
#include <cstdlib>

inline melodeck::ImagingCaps OwnDecodersOnly(bool zlib = true) {
  melodeck::ImagingCaps caps;
  caps.gdiplus = false;
  caps.systemPicture = false;
  caps.zlibCrc32 = caps.zlibUncompress = zlib;
  return caps;
}

template <class Decoder>
int FuzzDecoder(const std::uint8_t* data, std::size_t size, const melodeck::ImagingCaps& caps = OwnDecodersOnly()) {
  const melodeck::ScopedImagingCaps scoped(caps);
  melodeck::cAlphaImage host;
  melodeck::DecodeRequest request;
  Decoder().LoadStream(melodeck::ByteView(data, std::int64_t(size)), host, request);
  if (host.Handle() != 0) {
    const std::uint8_t* p = host.BitsPointer();
    const std::size_t n = std::size_t(host.Width()) * std::size_t(host.Height());
    for (std::size_t i = 0; i < n; ++i, p += 4)
      if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3]) std::abort();
  }
  return 0;
}
