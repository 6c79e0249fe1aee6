#include "process_memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

void keep_freed_memory() {
#ifdef __GLIBC__
  // Every block from the heap, none mapped on its own: a freed block is
  // there for the next request's.
  ::mallopt(M_MMAP_MAX, 0);
  // The heap's free top is given back only beyond this.
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeHeapBytes));
#endif
}

void give_back_freed_memory() {
#ifdef __GLIBC__
  ::malloc_trim(kKeptFreeHeapBytes);
#endif
}
