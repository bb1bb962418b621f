#include "platform/core/handle.hpp"

#include <vector>

namespace gw {
namespace {

// 12 bytes, not 16 (on 64 bits): the table holds a slot for every object that a handle ever named (a crowd
// has thousands), and a pointer at a 4-byte boundary loads as fast.
struct __attribute__((packed, aligned(4))) Slot {
    EngineObject* target = nullptr;
    std::uint32_t generation = 1;
};
static_assert(sizeof(Slot) == sizeof(EngineObject*) + sizeof(std::uint32_t));

// Free slots are reused with a new generation; the table only grows to the peak count of
// objects holding a handle.
struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never handed out
    std::vector<std::uint32_t> free;
};

// One table a thread: engines run side by side on their own threads without a lock, and an
// engine's objects live and die on the thread that runs it.
Table& table() {
    thread_local Table t;
    return t;
}

} // namespace

Handle EngineObject::takeSlot() const {
    Table& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].target = const_cast<EngineObject*>(this);
    index_ = index;
    return Handle{index, t.slots[index].generation};
}

void EngineObject::releaseSlot() {
    Table& t = table();
    Slot& s = t.slots[index_];
    s.target = nullptr;
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(index_);
}

std::uint32_t EngineObject::generationAt(std::uint32_t index) { return table().slots[index].generation; }

EngineObject* EngineObject::lookup(Handle h) {
    if (!h.isSet()) return nullptr;
    const Table& t = table();
    if (h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.target : nullptr;
}

} // namespace gw
