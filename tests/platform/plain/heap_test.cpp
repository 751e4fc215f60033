#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/toolkit/heap.h"

namespace melodeck {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define MELODECK_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MELODECK_OWN_ALLOCATOR 1
#endif
#endif

// Eight threads that all hold memory at once would each get an arena of their own.
TEST(Heap, ThreadsShareTwoArenasOnceCapped) {
#if !defined(__GLIBC__) || defined(MELODECK_OWN_ALLOCATOR)
  GTEST_SKIP() << "glibc's own heap is not in use in this build";
#else
  UseFewHeapArenas();
  constexpr int kThreads = 8;
  std::latch allocated(kThreads), done(1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&] {
      std::string held(4096, 'x');  // on this thread's heap arena
      allocated.count_down();
      done.wait();
    });
  allocated.wait();
  const int arenas = HeapArenas();
  done.count_down();
  for (std::thread& t : threads) t.join();
  EXPECT_LE(arenas, 2);
#endif
}

[[maybe_unused]] long ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return -1;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? resident * ::sysconf(_SC_PAGESIZE) : -1;
}

// 64 MB of small blocks freed below a block still held, as a theme's pictures are freed in the
// middle of the heap: glibc keeps their pages until they are given back.
TEST(Heap, FreedPagesInTheMiddleOfTheHeapGoBack) {
#if !defined(__GLIBC__) || defined(MELODECK_OWN_ALLOCATOR)
  GTEST_SKIP() << "glibc's own heap is not in use in this build";
#else
  constexpr int kBlocks = 16384;
  constexpr std::size_t kBlock = 4096;
  // An optimising compiler drops a new/delete pair whose memory nothing reads: every block,
  // the one held too, must be seen to be used, or there is no heap here to give back.
  const auto used = [](const char* block) { asm volatile("" : : "r"(block) : "memory"); };
  std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
  for (auto& b : blocks) {
    b.reset(new char[kBlock]);
    std::memset(b.get(), 1, kBlock);
    used(b.get());
  }
  const std::unique_ptr<char[]> held(new char[kBlock]);  // keeps the freed blocks off the top
  used(held.get());
  blocks.clear();
  const long kept = ResidentBytes();
  ReturnFreedHeap();
  const long after = ResidentBytes();
  ASSERT_GT(kept, 0);
  EXPECT_LT(after, kept - 32L * 1024 * 1024) << kept << " bytes resident before, " << after << " after";
#endif
}

}  // namespace
}  // namespace melodeck
