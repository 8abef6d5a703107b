// Large allocations in mappings of their own: decoded pictures (a full-screen background is
// 2.4 MB) come and go with every screen, on worker threads. glibc's malloc raises its mapping
// threshold to the size of the first such block freed and from then on carves them out of its
// heaps, one per decoding thread, where freed blocks stay resident between smaller live ones.
// A fixed threshold keeps every block above it in a mapping of its own, handed back to the
// system when freed. See docs/rendering.md, "Memory".
#pragma once

#include <cstddef>

namespace engine {

// Blocks from this size up are mapped on their own (glibc's first threshold).
constexpr std::size_t kLargeAllocationBytes = 128u << 10;

// Fixes the threshold; once per process is enough, more is harmless. Nothing to do with other
// allocators.
void mapLargeAllocationsApart();

}  // namespace engine
