/*
 * Judges a run by its memory level, so that short peaks do not count. JudgeMemory sorts the
 * samples into stretches by time, takes each one's Median, and compares the first with the highest
 * later one through Growth.
 */
#include "tools/soak/memory_rule.h"

#include <algorithm>

namespace melodeck::soak {

namespace {

// Works on its own copy because nth_element reorders it. The vector must not be empty; an even
// count gives the upper middle, so {1, 2, 3, 4} gives 3.
std::int64_t Median(std::vector<std::int64_t> v) {
  const auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

double Growth(std::int64_t from, std::int64_t to) { return from > 0 && to > 0 ? double(to) / double(from) - 1 : 0; }

}  // namespace

MemoryVerdict JudgeMemory(const std::vector<MemorySample>& samples, std::int64_t runMs, double limit) {
  MemoryVerdict v;
  // At least 1, since it divides the sample times below; a runMs of 90000 gives 30000.
  v.warmMs = std::max<std::int64_t>(1, std::min<std::int64_t>(60000, runMs / 3));
  std::vector<std::vector<std::int64_t>> stretches;
  std::vector<std::int64_t> lastMs;  // each stretch's last sample
  for (const MemorySample& s : samples) {
    if (s.bytes <= 0) continue;
    (s.ms < v.warmMs ? v.basePeak : v.laterPeak) = std::max(s.ms < v.warmMs ? v.basePeak : v.laterPeak, s.bytes);
    const size_t k = size_t(std::max<std::int64_t>(0, s.ms) / v.warmMs);
    if (stretches.size() <= k) stretches.resize(k + 1), lastMs.resize(k + 1);
    stretches[k].push_back(s.bytes);
    lastMs[k] = s.ms;
  }
  v.peakGrowth = Growth(v.basePeak, v.laterPeak);
  if (stretches.empty() || stretches[0].empty()) return v;
  for (size_t k = 0; k < stretches.size(); ++k) {
    if (stretches[k].empty()) continue;
    const bool last = k + 1 == stretches.size();
    // With warmMs 60000, a last stretch 2 that ends at 145000 ms is dropped: 25000 is under 30000.
    if (k > 0 && last && lastMs[k] - std::int64_t(k) * v.warmMs < v.warmMs / 2) break;  // too short to have a level
    const MemorySample level{std::int64_t(k) * v.warmMs, Median(stretches[k])};
    v.levels.push_back(level);
    if (k > 0 && level.bytes > v.highestLevel) {
      v.highestLevel = level.bytes;
      v.highestLevelAtMs = level.ms;
    }
  }
  v.baseLevel = v.levels.front().bytes;
  v.growth = Growth(v.baseLevel, v.highestLevel);
  v.grew = v.growth > limit;
  return v;
}

}  // namespace melodeck::soak
