#pragma once
// Counts heap allocations made through operator new in the benchmark binary (the global
// operator new and delete are replaced in alloc_counter.cpp). Box2D allocates with malloc
// directly; mallinfo2 covers it where bytes matter.

#include <cstddef>

namespace gwbench {

struct AllocCount {
    std::size_t calls = 0; ///< operator new calls
    std::size_t bytes = 0; ///< bytes asked for by them
};

/// Allocations made through operator new on this thread since it started.
AllocCount allocationsSoFar();
/// Bytes in use now in blocks this thread took from operator new (less those it freed): the C++ side (engine, game, containers), without
/// Box2D's bodies, fixtures and contacts, which it takes from malloc.
std::size_t newBytesInUse();
/// Blocks from operator new on this thread not freed yet (each costs the allocator a header).
std::size_t newBlocksInUse();
/// Bytes glibc's malloc keeps beside each block it hands out: its chunk header.
inline constexpr std::size_t kMallocHeaderBytes = sizeof(std::size_t);
/// Bytes in use on the malloc heap now (every allocator: operator new, Box2D, the C library).
std::size_t heapInUse();

} // namespace gwbench
