#include "lab/memory_reserve.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace game {
namespace {

std::atomic<void*> reserve{nullptr};
std::atomic<bool> ranOut{false};

void onAllocationFailure() {
    ranOut = true;
    // The failed allocation still fails: the room is for the unwinding that follows.
    std::free(reserve.exchange(nullptr));
    throw std::bad_alloc();
}

} // namespace

MemoryReserve::MemoryReserve(std::size_t bytes) {
    reserve = std::malloc(bytes);
    if (!reserve) throw std::bad_alloc(); // no room even for the reserve: stop before anything starts
    std::set_new_handler(onAllocationFailure);
}

MemoryReserve::~MemoryReserve() {
    std::set_new_handler(nullptr);
    std::free(reserve.exchange(nullptr));
}

bool MemoryReserve::spent() { return ranOut; }

void MemoryReserve::stopIfSpent() {
    if (ranOut) throw std::bad_alloc();
}

} // namespace game
