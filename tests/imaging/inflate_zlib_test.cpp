// The own inflater against zlib on the same streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "deflate_writer.h"
#include "imaging/inflate/inflate.h"

namespace melodeck {
namespace {

using test::Bytes;
using test::ZlibCompress;
using test::ZlibInflateRaw;

enum class Kind { kRandom, kText, kImage, kSkewed };

Bytes Make(Kind kind, std::size_t size) {
  std::mt19937 rng(unsigned(size) * 31 + unsigned(kind));
  Bytes b;
  b.reserve(size);
  static const char* words[] = {"jukebox", "coin", "track", "the", "a", "playlist", "cover",
                                "theme", "skin", "queue", "credit", "\n", ", "};
  std::size_t fib[24] = {1, 1};
  for (int i = 2; i < 24; ++i) fib[i] = fib[i - 1] + fib[i - 2];
  while (b.size() < size) {
    switch (kind) {
      case Kind::kRandom:
        b.push_back(std::uint8_t(rng()));
        break;
      case Kind::kText: {
        const std::string w = words[rng() % 13];
        b.insert(b.end(), w.begin(), w.end());
        b.push_back(' ');
        break;
      }
      case Kind::kImage: {
        // Rows of a soft gradient with a little noise, the way filtered skins look.
        const std::size_t i = b.size();
        const int x = int(i % 1024), y = int(i / 1024);
        b.push_back(std::uint8_t((x / 4 + y) + (rng() % 5 == 0 ? rng() % 7 : 0)));
        break;
      }
      case Kind::kSkewed: {
        // Fibonacci frequencies push zlib's Huffman codes to their 15-bit limit.
        std::size_t r = rng() % (fib[23] * 2), s = 0;
        while (s < 23 && r >= fib[s]) r -= fib[s++];
        b.push_back(std::uint8_t(s * 7));
        break;
      }
    }
  }
  b.resize(size);
  return b;
}

bool Inflate(const Bytes& stream, std::size_t size, Bytes* out) {
  out->assign(size, 0);
  // An exact-size copy, so that any read past the stream is caught by the sanitizer.
  const std::unique_ptr<std::uint8_t[]> in(new std::uint8_t[std::max<std::size_t>(stream.size(), 1)]);
  std::copy(stream.begin(), stream.end(), in.get());
  return InflateData(*out, std::span(in.get(), stream.size()));
}

struct Case {
  Kind kind;
  std::size_t size;
  int level;
  int strategy;
};

std::string Name(const Case& c) {
  static const char* kinds[] = {"random", "text", "image", "skewed"};
  return std::string(kinds[int(c.kind)]) + " size " + std::to_string(c.size) + " level " +
         std::to_string(c.level) + " strategy " + std::to_string(c.strategy);
}

TEST(InflateVersusZlib, SameBytesForEveryLevelStrategyAndSize) {
  std::vector<Case> cases;
  for (Kind kind : {Kind::kRandom, Kind::kText, Kind::kImage, Kind::kSkewed})
    for (std::size_t size : {0, 1, 258, 32 * 1024 + 1, 40000})
      for (int level : {0, 1, 6, 9})
        for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED})
          cases.push_back({kind, size, level, strategy});
  for (int level = 0; level <= 9; ++level) cases.push_back({Kind::kImage, 20000, level, Z_DEFAULT_STRATEGY});
  cases.push_back({Kind::kImage, 1 << 20, 6, Z_DEFAULT_STRATEGY});

  std::map<std::pair<Kind, std::size_t>, Bytes> inputs;
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c));
    auto [it, fresh] = inputs.try_emplace({c.kind, c.size});
    if (fresh) it->second = Make(c.kind, c.size);
    const Bytes& data = it->second;
    const Bytes stream = ZlibCompress(data, c.level, c.strategy);
    Bytes out;
    ASSERT_TRUE(Inflate(stream, data.size(), &out));
    ASSERT_TRUE(out == data);
  }
}

TEST(InflateVersusZlib, OutputSizeExactShortAndLong) {
  const Bytes data = Make(Kind::kText, 5000);
  const Bytes stream = ZlibCompress(data);
  Bytes out;
  EXPECT_TRUE(Inflate(stream, data.size(), &out));
  EXPECT_FALSE(Inflate(stream, data.size() - 1, &out));
  ASSERT_TRUE(Inflate(stream, data.size() + 100, &out));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  EXPECT_TRUE(std::all_of(out.begin() + data.size(), out.end(), [](auto b) { return b == 0; }));
}

// Streams of each block kind, for the sweeps.
std::vector<std::pair<Bytes, Bytes>> SweepStreams() {
  std::vector<std::pair<Bytes, Bytes>> streams;
  for (auto [kind, size, level, strategy] :
       {std::tuple{Kind::kRandom, 300, 0, Z_DEFAULT_STRATEGY}, std::tuple{Kind::kText, 1200, 6, Z_FIXED},
        std::tuple{Kind::kText, 1500, 9, Z_DEFAULT_STRATEGY}, std::tuple{Kind::kImage, 3000, 6, Z_FILTERED}}) {
    Bytes data = Make(kind, std::size_t(size));
    streams.emplace_back(ZlibCompress(data, level, strategy), std::move(data));
  }
  return streams;
}

// Every prefix of a valid stream ends: it fails having written a correct prefix of the
// data followed by zeros, or succeeds (only the trailer was cut) with all of it.
TEST(InflateVersusZlib, TruncationSweep) {
  for (const auto& [stream, data] : SweepStreams()) {
    for (std::size_t n = 0; n < stream.size(); ++n) {
      SCOPED_TRACE(n);
      const Bytes prefix(stream.begin(), stream.begin() + std::ptrdiff_t(n));
      Bytes out;
      if (Inflate(prefix, data.size(), &out)) {
        ASSERT_GE(n, stream.size() - 4);
        ASSERT_TRUE(out == data);
        continue;
      }
      std::size_t k = 0;
      while (k < out.size() && out[k] == data[k]) ++k;
      ASSERT_TRUE(std::all_of(out.begin() + std::ptrdiff_t(k), out.end(), [](auto b) { return b == 0; }));
    }
  }
}

// Damaged streams: whenever zlib's raw inflate completes, the own inflater completes with
// the same bytes; otherwise it only has to end without touching memory it does not own.
TEST(InflateVersusZlib, MutationSweep) {
  std::mt19937 rng(7);
  int agreed = 0;
  for (const auto& [stream, data] : SweepStreams()) {
    std::vector<Bytes> mutants;
    for (std::size_t i = 2; i < stream.size(); ++i)
      for (std::uint8_t x : {0x01, 0xFF}) {
        Bytes m = stream;
        m[i] ^= x;
        mutants.push_back(std::move(m));
      }
    for (int r = 0; r < 200; ++r) {
      Bytes m = stream;
      for (int k = 0; k < 3; ++k) m[2 + rng() % (m.size() - 2)] = std::uint8_t(rng());
      mutants.push_back(std::move(m));
    }
    for (const Bytes& m : mutants) {
      Bytes ours, theirs;
      const bool ok = Inflate(m, data.size(), &ours);
      if (ZlibInflateRaw(m, data.size(), &theirs)) {
        ++agreed;
        ASSERT_TRUE(ok);
        theirs.resize(data.size(), 0);
        ASSERT_TRUE(ours == theirs);
      }
    }
  }
  EXPECT_GT(agreed, 0);
}

}  // namespace
}  // namespace melodeck
