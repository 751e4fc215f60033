// The PNG decoder on any bytes: with zlib's crc32 and uncompress, and again without them
// (no CRC tests, the own inflater). Must end, and read and write only what it owns.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/png/png_parser.h"

namespace {

class FuzzHost : public melodeck::PngHost {
 public:
  bool InitializeDIB(int w, int h) override {
    bits_.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    return true;
  }
  std::uint8_t* BitsPointer() const override { return const_cast<std::uint8_t*>(bits_.data()); }
  void DestroyDIB() override { bits_.clear(); }
  void SetAlpha(bool) override {}
  void SetImageType(int) override {}

 private:
  std::vector<std::uint8_t> bits_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool zlib : {true, false}) {
    melodeck::CurrentPngCaps() = {zlib, zlib};
    FuzzHost host;
    melodeck::cPNGparser parser;
    parser.LoadStream(std::span(data, size), host, 0, std::int64_t(size));
  }
  melodeck::CurrentPngCaps() = {};
  return 0;
}
