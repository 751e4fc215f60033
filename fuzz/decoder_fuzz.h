#pragma once
// One decoder of the load chain on any bytes: it must answer without reading outside them,
// and a picture it gives must have premultiplied pixels (no colour byte above its alpha).

#include "imaging/alpha_image.h"
#include "imaging/image_decoder.h"

#include <cstdint>
#include <cstdlib>

template <class Decoder>
int FuzzDecoder(const std::uint8_t* data, std::size_t size) {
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
