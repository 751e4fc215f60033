#include <gtest/gtest.h>

#include <latch>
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

}  // namespace
}  // namespace melodeck
