#pragma once

namespace melodeck {

// Caps glibc's heap at two arenas. Each thread that allocates (decoders, the file opener, the
// play-count writer, Qt's scaling pool) otherwise gets an arena of its own, which keeps what
// was freed in it: over a day the resident memory creeps up by tens of MB and never comes
// back, although the live heap stays flat. Call first thing in main, before any thread starts.
void UseFewHeapArenas();

// Gives the pages of glibc's heap that hold only freed memory back to the system. glibc keeps
// them otherwise, also when large pictures were freed in the middle of the heap (a theme
// reloaded); a few milliseconds. Nothing without glibc.
void ReturnFreedHeap();

// The arenas glibc's heap has now (0 without glibc). A build with AddressSanitizer allocates
// through the sanitizer instead, so there the count says nothing of the program's heap.
int HeapArenas();

}  // namespace melodeck
