#pragma once

#include <cstdint>

/// Counts every `operator new` of the program it is linked into (it replaces the global one), so a
/// benchmark can show that a frame or a repaint allocates nothing. Counting is always on; it costs
/// one relaxed atomic add per allocation.
namespace CountingAllocator {

/// Allocations since the program started.
uint64_t allocations();

}  // namespace CountingAllocator
