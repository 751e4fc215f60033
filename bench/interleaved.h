#pragma once
// Side-by-side timing for a shared machine: each iteration runs one pass of every side in
// turn (the starting side rotating), so a change of load falls on all sides alike. The
// counters are each side's median pass in milliseconds and each subject's ratio of medians
// to the reference, the first side; the same for the process's CPU time (all threads), which
// a busy machine's preemption does not stretch.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <time.h>

namespace melodeck::bench {

struct Side {
  std::string name;
  std::function<void()> pass;
  std::function<void()> prepare = {};  // run before each pass, outside its time
};

inline double MedianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A `prepare` that leaves no side what it touched last time in the caches: reads one word of
// every cache line of a buffer twice the size of a large last-level cache (clean lines, which
// leave without a write), so a shared cache favours neither side of a memory-bound pair.
inline void EvictCaches() {
  static const std::vector<std::uint64_t> sweep(std::size_t{64} << 20 >> 3, 1);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < sweep.size(); i += 8) sum += sweep[i];
  benchmark::DoNotOptimize(sum);
}

inline void RunInterleaved(benchmark::State& state, const std::vector<Side>& sides) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::vector<double>> ms(sides.size()), cpu(sides.size());
  std::size_t start = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < sides.size(); ++k) {
      const std::size_t s = (start + k) % sides.size();
      if (sides[s].prepare) sides[s].prepare();
      const Clock::time_point t0 = Clock::now();
      const double c0 = ProcessCpuMs();
      sides[s].pass();
      cpu[s].push_back(ProcessCpuMs() - c0);
      ms[s].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    start = (start + 1) % sides.size();
  }
  const double reference = MedianOf(ms[0]), cpuReference = MedianOf(cpu[0]);
  for (std::size_t s = 0; s < sides.size(); ++s) {
    const double median = MedianOf(ms[s]), cpuMedian = MedianOf(cpu[s]);
    state.counters[sides[s].name + "_ms"] = median;
    state.counters[sides[s].name + "_cpu_ms"] = cpuMedian;
    if (s > 0 && reference > 0) state.counters[sides[s].name + "_x"] = median / reference;
    if (s > 0 && cpuReference > 0) state.counters[sides[s].name + "_cpu_x"] = cpuMedian / cpuReference;
  }
}

}  // namespace melodeck::bench
