#include "imaging/inflate/inflate.h"

#include <bit>
#include <cstring>

namespace melodeck {
namespace {

// A decoding table entry: bits 0-4 the code length (0 for no code), bits 5-7 the kind,
// bits 8-12 the extra bits of a length or distance (or the index bits of a subtable),
// bits 16-31 the literal, base value or subtable offset.
enum Kind : std::uint32_t { kLiteral = 0, kBase = 1, kEnd = 2, kSub = 3, kInvalid = 4 };

constexpr std::uint32_t Entry(Kind kind, std::uint32_t value, std::uint32_t extra = 0) {
  return (value << 16) | (extra << 8) | (std::uint32_t(kind) << 5);
}
constexpr std::uint32_t LengthOf(std::uint32_t e) { return e & 31; }
constexpr std::uint32_t KindOf(std::uint32_t e) { return (e >> 5) & 7; }
constexpr std::uint32_t ExtraOf(std::uint32_t e) { return (e >> 8) & 31; }
constexpr std::uint32_t ValueOf(std::uint32_t e) { return e >> 16; }
constexpr std::uint32_t kNoCode = Entry(kInvalid, 0);

// Codes 257..285 and distance codes 0..29; the codes RFC 1951 reserves (286, 287, 30, 31)
// decode to a length or distance of 0, as the decoder has always taken them.
constexpr std::uint16_t kLengthBase[32] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,
                                           17, 19, 23, 27, 31, 35, 43, 51, 59,  67,  83,
                                           99, 115, 131, 163, 195, 227, 258, 0, 0, 0};
constexpr std::uint8_t kLengthExtra[32] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                           3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 0, 0, 0};
constexpr std::uint16_t kDistBase[32] = {1,    2,    3,    4,    5,    7,     9,     13,
                                         17,   25,   33,   49,   65,   97,    129,   193,
                                         257,  385,  513,  769,  1025, 1537,  2049,  3073,
                                         4097, 6145, 8193, 12289, 16385, 24577, 0, 0};
constexpr std::uint8_t kDistExtra[32] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5, 6, 6,
                                         7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 0, 0};
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr int kMaxCodeLength = 15;
constexpr int kLitRootBits = 10;
constexpr int kDistRootBits = 8;
constexpr int kCodeLenRootBits = 7;
// Root table plus at most one subtable per code longer than the root, each at most
// 2^(15 - root) entries.
constexpr int kLitTableSize = (1 << kLitRootBits) + 288 * (1 << (kMaxCodeLength - kLitRootBits));
constexpr int kDistTableSize = (1 << kDistRootBits) + 32 * (1 << (kMaxCodeLength - kDistRootBits));

std::uint32_t LitLenTemplate(int symbol) {
  if (symbol < 256) return Entry(kLiteral, symbol);
  if (symbol == 256) return Entry(kEnd, 0);
  return Entry(kBase, kLengthBase[symbol - 257], kLengthExtra[symbol - 257]);
}
std::uint32_t DistTemplate(int symbol) {
  return Entry(kBase, kDistBase[symbol], kDistExtra[symbol]);
}
std::uint32_t CodeLenTemplate(int symbol) { return Entry(kLiteral, symbol); }

// The low n bits of code in reverse order: Huffman codes are packed starting from their
// most significant bit, so a table indexed by stream bits is indexed by the reversed code.
std::uint32_t ReverseBits(std::uint32_t code, int n) {
  std::uint32_t r = 0;
  for (int i = 0; i < n; ++i, code >>= 1) r = (r << 1) | (code & 1);
  return r;
}

enum class Incomplete { kRefuse, kAllowSingle };

// Builds a two-level table for the canonical code given by `lengths`. Over-subscribed codes
// are refused; an incomplete code only when `incomplete` allows it and its longest length is
// at most 1 (one code of one bit, or no code at all), which RFC 1951 permits.
template <typename Template>
bool BuildHuffmanTable(const std::uint8_t* lengths, int count, int rootBits, Incomplete incomplete,
                       Template entryOf, std::uint32_t* table, int capacity) {
  int perLength[kMaxCodeLength + 1] = {};
  for (int s = 0; s < count; ++s) ++perLength[lengths[s]];
  perLength[0] = 0;
  int longest = 0;
  int left = 1;
  for (int b = 1; b <= kMaxCodeLength; ++b) {
    left = left * 2 - perLength[b];
    if (left < 0) return false;
    if (perLength[b]) longest = b;
  }
  if (left > 0 && (incomplete == Incomplete::kRefuse || longest > 1)) return false;

  // Symbols sorted by code length, then by symbol: canonical code order.
  int offset[kMaxCodeLength + 2] = {};
  for (int b = 1; b <= kMaxCodeLength; ++b) offset[b + 1] = offset[b] + perLength[b];
  std::uint16_t sorted[320];
  for (int s = 0; s < count; ++s)
    if (lengths[s]) sorted[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
  const int codes = offset[kMaxCodeLength + 1];

  const int rootSize = 1 << rootBits;
  for (int i = 0; i < rootSize; ++i) table[i] = kNoCode;

  int next = rootSize;  // where the next subtable begins
  std::uint32_t code = 0;
  int codeLength = codes ? lengths[sorted[0]] : 0;
  int subPrefix = -1, subBase = 0, subBits = 0;
  for (int k = 0; k < codes; ++k) {
    const int symbol = sorted[k];
    const int len = lengths[symbol];
    if (len != codeLength) {
      code <<= (len - codeLength);
      codeLength = len;
    }
    const std::uint32_t reversed = ReverseBits(code, len);
    const std::uint32_t entry = entryOf(symbol) | std::uint32_t(len);
    if (len <= rootBits) {
      for (int i = int(reversed); i < rootSize; i += 1 << len) table[i] = entry;
    } else {
      const int prefix = int(reversed & (rootSize - 1));
      if (prefix != subPrefix) {
        // The subtable covers this prefix's share of the code space: widen it until the
        // remaining codes of the lengths reached fill it (they do, the code being complete).
        subBits = len - rootBits;
        int used = perLength[len];
        while (used < (1 << subBits)) {
          ++subBits;
          if (rootBits + subBits > kMaxCodeLength) return false;
          used = used * 2 + perLength[rootBits + subBits];
        }
        subBase = next;
        next += 1 << subBits;
        if (next > capacity) return false;
        for (int i = subBase; i < next; ++i) table[i] = kNoCode;
        table[prefix] = Entry(kSub, std::uint32_t(subBase), std::uint32_t(subBits)) | std::uint32_t(rootBits);
        subPrefix = prefix;
      }
      for (int i = int(reversed >> rootBits); i < (1 << subBits); i += 1 << (len - rootBits))
        table[subBase + i] = entry;
    }
    --perLength[len];
    ++code;
  }
  return true;
}

struct FixedTables {
  std::uint32_t lit[kLitTableSize];
  std::uint32_t dist[kDistTableSize];
  FixedTables() {
    std::uint8_t lengths[288];
    for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    BuildHuffmanTable(lengths, 288, kLitRootBits, Incomplete::kRefuse, LitLenTemplate, lit,
                      kLitTableSize);
    std::memset(lengths, 5, 32);
    BuildHuffmanTable(lengths, 32, kDistRootBits, Incomplete::kRefuse, DistTemplate, dist,
                      kDistTableSize);
  }
};

const FixedTables& Fixed() {
  static const FixedTables tables;
  return tables;
}

// Bits are taken least significant first. Bits of `buf` above `cnt` are either zero or the
// bits of the input bytes still to come, so refilling by OR is always consistent.
struct BitReader {
  const std::uint8_t* next;
  const std::uint8_t* end;
  std::uint64_t buf = 0;
  unsigned cnt = 0;

  void Refill() {
    if (end - next >= 8) {
      std::uint64_t word;
      std::memcpy(&word, next, 8);
      if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
      buf |= word << cnt;
      next += (63 - cnt) >> 3;
      cnt |= 56;
    } else {
      while (cnt <= 56 && next < end) {
        buf |= std::uint64_t(*next++) << cnt;
        cnt += 8;
      }
    }
  }
  // Makes n (at most 32) bits available; false when the input ends first.
  bool Need(unsigned n) {
    if (cnt < n) Refill();
    return cnt >= n;
  }
  std::uint32_t Peek(unsigned n) const { return std::uint32_t(buf & ((std::uint64_t(1) << n) - 1)); }
  void Drop(unsigned n) {
    buf >>= n;
    cnt -= n;
  }
  bool Get(unsigned n, std::uint32_t* value) {
    if (!Need(n)) return false;
    *value = Peek(n);
    Drop(n);
    return true;
  }
  // Looks a symbol up; the entry, or kNoCode when no code matches or the code is longer than
  // the bits the input still holds.
  std::uint32_t Decode(const std::uint32_t* table, int rootBits) {
    std::uint32_t e = table[buf & ((1u << rootBits) - 1)];
    if (KindOf(e) == kSub)
      e = table[ValueOf(e) + ((buf >> rootBits) & ((1u << ExtraOf(e)) - 1))];
    const unsigned len = LengthOf(e);
    if (len == 0 || len > cnt) return kNoCode;
    Drop(len);
    return e;
  }
};

class Inflater {
 public:
  Inflater(std::span<std::uint8_t> output, std::span<const std::uint8_t> data)
      : in{data.data(), data.data() + data.size()},
        begin(output.data()),
        out(output.data()),
        end(output.data() + output.size()) {}

  bool Run() {
    for (;;) {
      std::uint32_t last, type;
      if (!in.Get(1, &last) || !in.Get(2, &type)) return false;
      bool ok = false;
      if (type == 0) {
        ok = Stored();
      } else if (type == 1) {
        ok = Huffman(Fixed().lit, Fixed().dist);
      } else if (type == 2) {
        ok = DynamicTables() && Huffman(lit, dist);
      }
      if (!ok) return false;
      if (last) return true;
    }
  }

 private:
  BitReader in;
  std::uint8_t* const begin;
  std::uint8_t* out;
  std::uint8_t* const end;
  std::uint32_t lit[kLitTableSize];
  std::uint32_t dist[kDistTableSize];

  bool Stored() {
    in.Drop(in.cnt & 7);
    in.next -= in.cnt >> 3;  // give back the whole bytes held
    in.buf = 0;
    in.cnt = 0;
    if (in.end - in.next < 4) return false;
    const unsigned len = in.next[0] | (in.next[1] << 8);
    const unsigned nlen = in.next[2] | (in.next[3] << 8);
    in.next += 4;
    if (len != (~nlen & 0xFFFF)) return false;
    if (std::size_t(in.end - in.next) < len || std::size_t(end - out) < len) return false;
    if (len) std::memcpy(out, in.next, len);
    out += len;
    in.next += len;
    return true;
  }

  bool DynamicTables() {
    std::uint32_t hlit, hdist, hclen;
    if (!in.Get(5, &hlit) || !in.Get(5, &hdist) || !in.Get(4, &hclen)) return false;
    hlit += 257;
    hdist += 1;
    hclen += 4;
    std::uint8_t codeLengths[19] = {};
    for (std::uint32_t i = 0; i < hclen; ++i) {
      std::uint32_t v;
      if (!in.Get(3, &v)) return false;
      codeLengths[kCodeLengthOrder[i]] = std::uint8_t(v);
    }
    std::uint32_t clTable[1 << kCodeLenRootBits];
    if (!BuildHuffmanTable(codeLengths, 19, kCodeLenRootBits, Incomplete::kRefuse, CodeLenTemplate,
                           clTable, 1 << kCodeLenRootBits))
      return false;

    std::uint8_t lengths[288 + 32];
    const std::uint32_t total = hlit + hdist;
    std::uint32_t i = 0;
    while (i < total) {
      in.Need(kCodeLenRootBits);
      const std::uint32_t e = in.Decode(clTable, kCodeLenRootBits);
      if (e == kNoCode) return false;
      const std::uint32_t symbol = ValueOf(e);
      if (symbol < 16) {
        lengths[i++] = std::uint8_t(symbol);
        continue;
      }
      std::uint32_t repeat;
      std::uint8_t value = 0;
      if (symbol == 16) {
        if (i == 0 || !in.Get(2, &repeat)) return false;
        repeat += 3;
        value = lengths[i - 1];
      } else if (symbol == 17) {
        if (!in.Get(3, &repeat)) return false;
        repeat += 3;
      } else {
        if (!in.Get(7, &repeat)) return false;
        repeat += 11;
      }
      if (repeat > total - i) return false;
      std::memset(lengths + i, value, repeat);
      i += repeat;
    }
    // Either code may be a single one-bit code or empty (a distance code for a block of
    // literals only); an empty literal/length code fails at its first symbol.
    return BuildHuffmanTable(lengths, int(hlit), kLitRootBits, Incomplete::kAllowSingle,
                             LitLenTemplate, lit, kLitTableSize) &&
           BuildHuffmanTable(lengths + hlit, int(hdist), kDistRootBits, Incomplete::kAllowSingle,
                             DistTemplate, dist, kDistTableSize);
  }

  bool Huffman(const std::uint32_t* litTable, const std::uint32_t* distTable) {
    for (;;) {
      in.Refill();
      std::uint32_t e = in.Decode(litTable, kLitRootBits);
      switch (KindOf(e)) {
        case kLiteral:
          if (out == end) return false;
          *out++ = std::uint8_t(ValueOf(e));
          continue;
        case kEnd:
          return true;
        case kBase:
          break;
        default:
          return false;
      }
      std::uint32_t extra = ExtraOf(e);
      if (!in.Need(extra)) return false;
      const std::uint32_t length = ValueOf(e) + in.Peek(extra);
      in.Drop(extra);

      if (in.cnt < kMaxCodeLength + 13) in.Refill();
      e = in.Decode(distTable, kDistRootBits);
      if (KindOf(e) != kBase) return false;
      extra = ExtraOf(e);
      if (!in.Need(extra)) return false;
      const std::uint32_t distance = ValueOf(e) + in.Peek(extra);
      in.Drop(extra);

      if (distance > std::size_t(out - begin) || length > std::size_t(end - out)) return false;
      Copy(length, distance);
    }
  }

  // Copies a match; an overlapping copy repeats the bytes just written. Writes nothing past
  // the match, so output that ends early leaves the rest of the buffer untouched.
  void Copy(std::uint32_t length, std::uint32_t distance) {
    const std::uint8_t* src = out - distance;
    if (distance >= 8) {
      while (length >= 8) {
        std::memcpy(out, src, 8);
        out += 8;
        src += 8;
        length -= 8;
      }
      while (length--) *out++ = *src++;
    } else if (distance == 1) {
      std::memset(out, out[-1], length);
      out += length;
    } else if (distance == 0) {
      out += length;  // a reserved distance code: each byte is copied onto itself
    } else {
      while (length--) *out++ = *src++;
    }
  }
};

}  // namespace

bool InflateData(std::span<std::uint8_t> out, std::span<const std::uint8_t> in) {
  if (in.size() < 2) return false;
  Inflater inflater(out, in.subspan(2));
  return inflater.Run();
}

}  // namespace melodeck
