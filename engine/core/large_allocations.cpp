#include "engine/core/large_allocations.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void mapLargeAllocationsApart() {
#if defined(__GLIBC__)
  // Setting it turns glibc's moving threshold off.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeAllocationBytes));
#endif
}

}  // namespace engine
