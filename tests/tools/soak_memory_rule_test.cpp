/*
 * Runs JudgeMemory over synthetic memory curves and checks when it reports growth and which
 * figures it hands back. A curve is a function from second to megabytes; Series samples it into
 * one-second readings, and the run length goes in separately, in milliseconds. The first test
 * sweeps a table of curves for the verdict alone, the other two pin the levels, the peaks and the
 * treatment of a partial last minute.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tools/soak/memory_rule.h"

namespace melodeck::soak {
namespace {

constexpr std::int64_t kMb = 1 << 20;
// A fraction, not a percentage: the table below brackets it with lasting rises of 8 % (172.8 /
// 160, passes) and 12 % (179.2 / 160, fails).
constexpr double kLimit = 0.10;

// One sample a second for `seconds`, in MB as `mb(second)` gives them.
std::vector<MemorySample> Series(int seconds, const std::function<double(int)>& mb) {
  std::vector<MemorySample> out;
  // Sample times run from 0 to (seconds - 1) * 1000, so the last sample lies one second before the
  // run length the tests pass.
  for (int t = 0; t < seconds; ++t) out.push_back({t * 1000LL, std::int64_t(std::llround(mb(t) * kMb))});
  return out;
}

struct Case {
  const char* what;
  int seconds;
  std::function<double(int)> mb;
  bool grows;
};

TEST(SoakMemoryRule, ARisingLevelFailsAndPeaksDoNot) {
  const Case cases[] = {
      {"flat", 1800, [](int) { return 165.0; }, false},
      {"one spike of +15 % after the first minute", 1800, [](int t) { return t == 601 ? 190.0 : 165.0; }, false},
      {"a reload's +12 MB for 2 s every 44 s", 1800, [](int t) { return t % 44 < 2 ? 177.0 : 165.0; }, false},
      {"the start-up climb within the first minute", 1800, [](int t) { return t < 10 ? 144.0 + 2 * t : 164.0; }, false},
      {"a steady rise of 20 % over the run", 1800, [](int t) { return 160.0 * (1 + 0.2 * t / 1800); }, true},
      {"a rise of 8 % that stays", 1800, [](int t) { return t < 900 ? 160.0 : 172.8; }, false},
      {"a rise of 12 % that stays for two minutes", 1800, [](int t) { return t >= 1000 && t < 1120 ? 179.2 : 160.0; }, true},
      {"a short run that keeps growing", 25, [](int t) { return 100.0 + 2 * t; }, true},
      {"a short run with one spike", 25, [](int t) { return t == 20 ? 150.0 : 100.0; }, false},
  };
  for (const Case& c : cases) {
    const MemoryVerdict v = JudgeMemory(Series(c.seconds, c.mb), c.seconds * 1000LL, kLimit);
    EXPECT_EQ(v.grew, c.grows) << c.what << ": growth " << v.growth;
  }
}

TEST(SoakMemoryRule, ReportsTheLevelsAndTheRawPeaks) {
  // 160 MB in the first minute (170 for one second), 172 MB from the third, a 200 MB spike.
  const auto mb = [](int t) { return t == 30 ? 170.0 : t == 200 ? 200.0 : t < 120 ? 160.0 : 172.0; };
  const MemoryVerdict v = JudgeMemory(Series(300, mb), 300000, kLimit);
  EXPECT_EQ(v.warmMs, 60000);
  EXPECT_EQ(v.baseLevel, 160 * kMb);
  EXPECT_EQ(v.highestLevel, 172 * kMb);
  EXPECT_EQ(v.highestLevelAtMs, 120000);
  // (172 - 160) / 160 = 0.075, under the limit; the one-second 170 and 200 MB readings show only
  // in the peaks.
  EXPECT_NEAR(v.growth, 0.075, 1e-9);
  EXPECT_FALSE(v.grew);
  EXPECT_EQ(v.basePeak, 170 * kMb);
  EXPECT_EQ(v.laterPeak, 200 * kMb);
  // 300 s make one level a minute, stamped with the minute's start, so levels[4] is at 240000.
  ASSERT_EQ(v.levels.size(), 5u);
  EXPECT_EQ(v.levels[1].bytes, 160 * kMb);
  EXPECT_EQ(v.levels[4].ms, 240000);
}

TEST(SoakMemoryRule, ATailTooShortForALevelIsLeftOut) {
  // 190 s: the stretch from 180 s holds 10 samples, less than half a minute.
  const MemoryVerdict v = JudgeMemory(Series(190, [](int t) { return t < 180 ? 100.0 : 150.0; }), 190000, kLimit);
  EXPECT_EQ(v.levels.size(), 3u);
  EXPECT_FALSE(v.grew);
  EXPECT_EQ(v.laterPeak, 150 * kMb);  // still seen as a peak
}

}  // namespace
}  // namespace melodeck::soak
