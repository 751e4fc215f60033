// The PNG decoder against Qt's PNG reader (libpng), and the own inflater against zlib's
// uncompress, on the same bytes in one run. Run by hand:
//   build/rel/bench/png_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "imaging/inflate/inflate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Filtered scanlines of a 1920×1080 RGBA skin-like picture (gradients, flat areas, noise),
// deflated by zlib at its default level as PNG writers do.
const Bytes& SkinData() {
  static const Bytes data = [] {
    const int w = 1920, h = 1080;
    Bytes raw;
    raw.reserve(std::size_t(h) * (w * 4 + 1));
    std::mt19937 rng(3);
    for (int y = 0; y < h; ++y) {
      raw.push_back(y % 5 == 0 ? 4 : 1);
      for (int x = 0; x < w; ++x) {
        const bool panel = (x / 240 + y / 180) % 2 == 0;
        const std::uint8_t noise = std::uint8_t(rng() % 3);
        raw.push_back(panel ? 1 : std::uint8_t(noise));
        raw.push_back(panel ? 0 : std::uint8_t(noise + 1));
        raw.push_back(std::uint8_t(x % 97 == 0 ? rng() : 2));
        raw.push_back(panel ? 0 : 0xFF);
      }
    }
    return raw;
  }();
  return data;
}

const Bytes& SkinStream() {
  static const Bytes stream = [] {
    const Bytes& raw = SkinData();
    uLongf n = compressBound(uLong(raw.size()));
    Bytes out(n);
    compress2(out.data(), &n, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION);
    out.resize(n);
    return out;
  }();
  return stream;
}

void BM_InflateOwn(benchmark::State& state) {
  const Bytes& in = SkinStream();
  Bytes out(SkinData().size());
  for (auto _ : state) {
    bool ok = melodeck::InflateData(out, in);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * out.size()));
}

void BM_InflateZlib(benchmark::State& state) {
  const Bytes& in = SkinStream();
  Bytes out(SkinData().size());
  for (auto _ : state) {
    uLongf n = uLongf(out.size());
    int rc = uncompress(out.data(), &n, in.data(), uLong(in.size()));
    benchmark::DoNotOptimize(rc);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * out.size()));
}

BENCHMARK(BM_InflateZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateOwn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
