#pragma once
// Memory held back for running out of it: when an allocation fails, the reserve is given back
// before std::bad_alloc is thrown, so the code that then stops the run (unwinding, messages,
// removing the half-written result) has memory to do so; a JSON value's destructor, for one,
// allocates, and a failure there would abort. The lab checks spent() between games and stops.

#include <cstddef>

namespace game {

class MemoryReserve {
public:
    /// Throws std::bad_alloc when not even the reserve can be had.
    explicit MemoryReserve(std::size_t bytes);
    ~MemoryReserve();
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;

    /// True once an allocation has failed (even where the std::bad_alloc was caught).
    static bool spent();
    /// Throws std::bad_alloc when spent(): a point where stopping is safe.
    static void stopIfSpent();
};

} // namespace game
