#include "platform/toolkit/heap.h"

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
