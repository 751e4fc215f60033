#pragma once
// The soak's memory verdict. Memory "grows" when its level rises, not when one sample is high:
// a theme reload or a list rebuild holds a few MB for a second or two and gives them back, and
// a sample that lands in one must not fail a run whose level is flat. The level of a stretch
// of the run is the median of its samples (one a second): a rise that lasts for more than half
// a stretch moves it, a peak that ends sooner does not.
//
// The run is cut into stretches as long as the warm-up (the first minute, or the first third of
// a shorter run). The first stretch's level is the base; the run fails when a later stretch's
// level is more than the limit above it. The last stretch counts only when it holds at least
// half a stretch of samples.

#include <cstdint>
#include <vector>

namespace melodeck::soak {

struct MemorySample {
  std::int64_t ms;     // since the jukebox started running
  std::int64_t bytes;  // the memory measured
};

struct MemoryVerdict {
  std::int64_t warmMs = 0;
  std::int64_t baseLevel = 0;     // the median of the first stretch
  std::int64_t highestLevel = 0;  // the highest median of a later stretch
  std::int64_t highestLevelAtMs = 0;  // where that stretch starts
  double growth = 0;              // highestLevel against baseLevel (0.05 is +5 %)
  // The single highest sample within the first stretch and after it, as the raw peaks.
  std::int64_t basePeak = 0, laterPeak = 0;
  double peakGrowth = 0;
  std::vector<MemorySample> levels;  // each stretch's start and median, the first one first
  bool grew = false;              // growth above the limit
};

// `samples` in time order; `runMs` the length of the run asked for.
MemoryVerdict JudgeMemory(const std::vector<MemorySample>& samples, std::int64_t runMs, double limit);

}  // namespace melodeck::soak
