#pragma once

// Test-side helpers for zlib streams: zlib as the reference compressor and inflater, and a
// small bit-level writer for streams zlib never produces (hostile codes, reserved symbols,
// the longest distance).

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace melodeck::test {

using Bytes = std::vector<std::uint8_t>;

// zlib's deflate with the given level and strategy (Z_DEFAULT_STRATEGY, Z_FILTERED, ...).
inline Bytes ZlibCompress(const Bytes& data, int level = Z_DEFAULT_COMPRESSION,
                          int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) throw std::runtime_error("deflateInit2");
  Bytes out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = uInt(data.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// zlib's raw inflate of the stream behind the two header bytes into at most `capacity` bytes;
// true only when the final block ended (Z_STREAM_END), the Adler-32 trailer not examined.
inline bool ZlibInflateRaw(const Bytes& stream, std::size_t capacity, Bytes* out) {
  out->assign(capacity, 0);
  if (stream.size() < 2) return false;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(stream.data() + 2);
  z.avail_in = uInt(stream.size() - 2);
  z.next_out = out->data();
  z.avail_out = uInt(capacity);
  const int rc = inflate(&z, Z_FINISH);
  out->resize(z.total_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

// Writes a zlib stream bit by bit: header 78 01, blocks, and the Adler-32 of the data
// the caller says the blocks hold.
class DeflateWriter {
 public:
  explicit DeflateWriter(std::uint8_t cmf = 0x78, std::uint8_t flg = 0x01) : bytes_{cmf, flg} {}

  // n bits of v, least significant first (header fields, extra bits).
  void Bits(std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) Bit((v >> i) & 1);
  }

  void Stored(bool last, const Bytes& data, int nlenXor = 0) {
    Bits(last, 1);
    Bits(0, 2);
    while (bitCount_) Bit(0);
    const unsigned len = unsigned(data.size());
    const unsigned nlen = (~len & 0xFFFF) ^ unsigned(nlenXor);
    for (unsigned v : {len & 0xFF, len >> 8, nlen & 0xFF, nlen >> 8}) bytes_.push_back(std::uint8_t(v));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  }

  void BeginFixed(bool last) {
    Bits(last, 1);
    Bits(1, 2);
    std::vector<std::uint8_t> lit(288), dist(32, 5);
    for (int s = 0; s < 288; ++s) lit[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    UseCodes(lit, dist);
  }

  // A dynamic block header with these code lengths, sent one by one (no repeat codes)
  // through a fixed code-length code: symbols 0-12 four bits, 13-18 five bits.
  void BeginDynamic(bool last, const std::vector<std::uint8_t>& lit, const std::vector<std::uint8_t>& dist) {
    std::vector<int> symbols;
    for (auto l : lit) symbols.push_back(l);
    for (auto l : dist) symbols.push_back(l);
    BeginDynamicRaw(last, int(lit.size()), int(dist.size()), symbols);
    UseCodes(lit, dist);
  }

  // Like BeginDynamic, but sends the given code-length symbols as they stand; a repeat
  // symbol (16, 17, 18) is followed in the list by its extra-bit value.
  void BeginDynamicRaw(bool last, int hlit, int hdist, const std::vector<int>& symbols) {
    Bits(last, 1);
    Bits(2, 2);
    Bits(hlit - 257, 5);
    Bits(hdist - 1, 5);
    Bits(19 - 4, 4);
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::vector<std::uint8_t> cl(19);
    for (int s = 0; s < 19; ++s) cl[s] = s <= 12 ? 4 : 5;
    for (int i = 0; i < 19; ++i) Bits(cl[order[i]], 3);
    const auto codes = Canonical(cl);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const int s = symbols[i];
      Code(codes[s], cl[s]);
      if (s >= 16) Bits(std::uint32_t(symbols[++i]), s == 16 ? 2 : s == 17 ? 3 : 7);
    }
  }

  void Symbol(int s) { Code(litCodes_.at(s), litLengths_.at(s)); }
  void Literal(std::uint8_t b) { Symbol(b); }
  void EndOfBlock() { Symbol(256); }
  void DistanceSymbol(int s) { Code(distCodes_.at(s), distLengths_.at(s)); }

  void Match(int length, int distance) {
    static const int lbase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lextra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int dbase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                  33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int dextra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    int lc = 28;
    while (lbase[lc] > length) --lc;
    Symbol(257 + lc);
    Bits(std::uint32_t(length - lbase[lc]), lextra[lc]);
    int dc = 29;
    while (dbase[dc] > distance) --dc;
    DistanceSymbol(dc);
    Bits(std::uint32_t(distance - dbase[dc]), dextra[dc]);
  }

  // The bytes so far, the last byte padded; with `data` the Adler-32 of it is appended.
  Bytes Finish(const Bytes* data = nullptr) {
    while (bitCount_) Bit(0);
    Bytes out = bytes_;
    if (data) {
      const uLong a = adler32(adler32(0, nullptr, 0), data->data(), uInt(data->size()));
      for (int shift : {24, 16, 8, 0}) out.push_back(std::uint8_t(a >> shift));
    }
    return out;
  }

  static std::vector<std::uint32_t> Canonical(const std::vector<std::uint8_t>& lengths) {
    std::uint32_t count[17] = {}, next[17] = {};
    for (auto l : lengths) ++count[l];
    count[0] = 0;
    for (int b = 1; b <= 16; ++b) next[b] = (next[b - 1] + count[b - 1]) << 1;
    std::vector<std::uint32_t> codes(lengths.size());
    for (std::size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
  }

 private:
  void Bit(int b) {
    if (bitCount_ == 0) bytes_.push_back(0);
    bytes_.back() |= std::uint8_t(b << bitCount_);
    bitCount_ = (bitCount_ + 1) & 7;
  }
  // Huffman codes go most significant bit first.
  void Code(std::uint32_t code, int len) {
    if (len == 0) throw std::logic_error("symbol without a code");
    for (int i = len - 1; i >= 0; --i) Bit((code >> i) & 1);
  }

 public:
  // The codes later symbols are written with (after a raw header).
  void UseCodes(const std::vector<std::uint8_t>& lit, const std::vector<std::uint8_t>& dist) {
    litLengths_ = lit;
    distLengths_ = dist;
    litLengths_.resize(288);
    distLengths_.resize(32);
    litCodes_ = Canonical(litLengths_);
    distCodes_ = Canonical(distLengths_);
  }

 private:
  Bytes bytes_;
  int bitCount_ = 0;
  std::vector<std::uint8_t> litLengths_, distLengths_;
  std::vector<std::uint32_t> litCodes_, distCodes_;
};

}  // namespace melodeck::test
