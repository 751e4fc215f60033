#pragma once

// Runs the PNG decoder on bytes (GDI+ off, zlib as the current capabilities say) and gives
// back what the host ended with, pixels top row first.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "imaging/png/png_parser.h"
#include "png_writer.h"

namespace melodeck::test {

struct LoadedPng {
  bool answer = false;  // the decoder took the bytes as a PNG
  bool image = false;   // the host holds an image
  int width = 0, height = 0;
  bool alpha = false;
  int imageType = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// The current capabilities with one of them set, for a ScopedImagingCaps.
inline ImagingCaps CapsWith(bool ImagingCaps::*flag, bool value) {
  ImagingCaps caps = CurrentImagingCaps();
  caps.*flag = value;
  return caps;
}

// `length` < 0: to the end of the bytes. The bytes are copied to an allocation of exactly
// their size so that the sanitizer sees any read past them.
inline LoadedPng LoadPng(const PngBytes& bytes, std::int64_t offset = 0, std::int64_t length = -1) {
  const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[std::max<std::size_t>(bytes.size(), 1)]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  ImagingCaps caps = CurrentImagingCaps();
  caps.gdiplus = false;
  const ScopedImagingCaps scoped(caps);
  cAlphaImage host;
  cPNGparser parser;
  LoadedPng r;
  r.answer = parser.LoadStream(ByteView(copy.get(), std::int64_t(bytes.size())), host, offset,
                               length < 0 ? std::int64_t(bytes.size()) : length);
  r.image = host.Handle() != 0;
  r.width = host.Width();
  r.height = host.Height();
  r.alpha = host.alpha();
  r.imageType = host.ImageType();
  for (int y = r.height - 1; y >= 0; --y)
    for (int x = 0; x < r.width; ++x) {
      const std::uint8_t* p = host.BitsPointer() + (std::size_t(y) * r.width + x) * 4;
      r.pixels.push_back(std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
    }
  return r;
}

}  // namespace melodeck::test
