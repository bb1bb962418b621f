#include "platform/core/handle.hpp"

#include "platform/core/contract.hpp"

#include <string>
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

thread_local std::uint32_t engineNow = 0;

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
    return Handle{index, t.slots[index].generation, engineNow};
}

void EngineObject::releaseSlot() {
    Table& t = table();
    Slot& s = t.slots[index_];
    s.target = nullptr;
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(index_);
}

std::uint32_t EngineObject::generationAt(std::uint32_t index) { return table().slots[index].generation; }

void EngineObject::setCurrentEngine(std::uint32_t serial) { engineNow = serial; }

std::uint32_t EngineObject::currentEngine() { return engineNow; }

EngineObject* EngineObject::lookup(Handle h) {
    if (!h.isSet()) return nullptr;
    if (h.engine != engineNow)
        contractFailed("a handle of engine #" + std::to_string(h.engine) + " looked up in engine #" +
                       std::to_string(engineNow) + " (objects of one engine are named in that engine only)");
    const Table& t = table();
    if (h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.target : nullptr;
}

} // namespace gw
