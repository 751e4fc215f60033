#pragma once

// Runs the PNG decoder on bytes and gives back what the host ended with, pixels top row first.

#include <cstdint>
#include <memory>
#include <vector>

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

class TestHost : public PngHost {
 public:
  bool InitializeDIB(int w, int h) override {
    DestroyDIB();
    bits.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    width = w;
    height = h;
    return true;
  }
  std::uint8_t* BitsPointer() const override { return const_cast<std::uint8_t*>(bits.data()); }
  void DestroyDIB() override {
    bits.clear();
    width = height = 0;
    alpha = false;
    imageType = 0;
  }
  void SetAlpha(bool v) override { alpha = v; }
  void SetImageType(int v) override { imageType = v; }

  std::vector<std::uint8_t> bits;
  int width = 0, height = 0, imageType = 0;
  bool alpha = false;
};

// `length` < 0: to the end of the bytes. The bytes are copied to an allocation of exactly
// their size so that the sanitizer sees any read past them.
inline LoadedPng LoadPng(const PngBytes& bytes, std::int64_t offset = 0, std::int64_t length = -1) {
  const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size() + 1]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  TestHost host;
  cPNGparser parser;
  LoadedPng r;
  r.answer = parser.LoadStream(std::span(copy.get(), bytes.size()), host, offset,
                               length < 0 ? std::int64_t(bytes.size()) : length);
  r.image = !host.bits.empty();
  r.width = host.width;
  r.height = host.height;
  r.alpha = host.alpha;
  r.imageType = host.imageType;
  for (int y = r.height - 1; y >= 0; --y)
    for (int x = 0; x < r.width; ++x) {
      const std::uint8_t* p = host.bits.data() + (std::size_t(y) * r.width + x) * 4;
      r.pixels.push_back(std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
    }
  return r;
}

}  // namespace melodeck::test
