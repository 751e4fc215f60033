#include "platform/toolkit/heap.h"

// A C library header first: it is what defines __GLIBC__ (without one, the test below is
// always false and the cap silently does nothing).
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace melodeck {

void UseFewHeapArenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace melodeck
