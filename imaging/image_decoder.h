#pragma once

#include "imaging/byte_view.h"

#include <functional>
#include <memory>
#include <vector>

namespace melodeck {

class cAlphaImage;

// What the load chain asks of a decoder besides the bytes.
struct DecodeRequest {
  int iconCx = 0;  // entry size asked of the icon decoder; 0 and 0 leave the choice to it
  int iconCy = 0;
};

// A decoder of cAlphaImage's load chain. The chain creates one for a single call.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;

  // `bytes` are exactly the picture's bytes. The chain promises nothing about their length:
  // every read is bounds-checked.
  // - false: not this decoder's format; the host is left empty and the chain goes on;
  // - true: this decoder's format. On success the host holds the picture: InitializeDIB,
  //   the pixels (premultiplied, bottom row first), SetAlpha and SetImageType. When the
  //   decode failed the host is empty and the chain stops there.
  virtual bool LoadStream(ByteView bytes, cAlphaImage& host, DecodeRequest& request) = 0;
};

using DecoderFactory = std::function<std::unique_ptr<ImageDecoder>()>;

// The decoders of the chain, in the order it offers them the bytes. Each is defined in its
// decoder's own source file; a decoder that is not built yet has a placeholder there.
std::unique_ptr<ImageDecoder> NewPngDecoder();  // cPNGparser
std::unique_ptr<ImageDecoder> NewGifDecoder();  // cGIFparser
std::unique_ptr<ImageDecoder> NewIcoDecoder();  // cICOparser
std::unique_ptr<ImageDecoder> NewBmpDecoder();  // cBMPparser and the system picture loader

// The chain in use: PNG, GIF, ICO/CUR, BMP.
std::vector<DecoderFactory> LoadChain();

// Replaces the chain for the guard's lifetime (tests: spies, one decoder alone).
class ScopedLoadChain {
 public:
  explicit ScopedLoadChain(std::vector<DecoderFactory> chain);
  ~ScopedLoadChain();
  ScopedLoadChain(const ScopedLoadChain&) = delete;
  ScopedLoadChain& operator=(const ScopedLoadChain&) = delete;

 private:
  std::vector<DecoderFactory> previous_;
  bool hadPrevious_;
};

}  // namespace melodeck
