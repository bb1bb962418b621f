// The replaced global operator new and delete of the benchmark binary: they count, then forward
// to malloc and free.
#include "alloc_counter.hpp"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {
// Per thread: counters shared by every thread would be one cache line all of them write on every
// allocation, which is what the lab's threads benchmark would then measure. The benchmarks that
// read them allocate and free on one thread.
thread_local std::size_t calls = 0;
thread_local std::size_t bytes = 0;
// Usable bytes of the blocks operator new handed out and delete has not freed yet.
thread_local std::size_t liveBytes = 0;
thread_local std::size_t liveBlocks = 0;

void* counted(void* p) {
    liveBytes += malloc_usable_size(p);
    ++liveBlocks;
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    liveBytes -= malloc_usable_size(p);
    --liveBlocks;
    std::free(p);
}

void* allocate(std::size_t size) {
    ++calls;
    bytes += size;
    if (void* p = std::malloc(size ? size : 1)) return counted(p);
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    ++calls;
    bytes += size;
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return counted(p);
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

namespace gwbench {

AllocCount allocationsSoFar() { return {calls, bytes}; }

std::size_t newBytesInUse() { return liveBytes; }

std::size_t newBlocksInUse() { return liveBlocks; }

std::size_t heapInUse() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

} // namespace gwbench
