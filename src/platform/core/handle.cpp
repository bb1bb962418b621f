#include "platform/core/handle.hpp"

#include "platform/core/contract.hpp"

#include <string>
#include <vector>

namespace gw {
namespace {

using Slot = detail::HandleSlot;

// Free slots are reused with a new generation; the table only grows to the peak count of
// objects holding a handle.
struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never handed out
    std::vector<std::uint32_t> free;
    // A look-up after the table is gone (at the thread's end) finds nothing.
    ~Table() { detail::handleView.slots = nullptr, detail::handleView.count = 0; }
};

// One table a thread: engines run side by side on their own threads without a lock, and an
// engine's objects live and die on the thread that runs it.
Table& table() {
    thread_local Table t;
    return t;
}

void publish(const Table& t) {
    detail::handleView.slots = t.slots.data();
    detail::handleView.count = static_cast<std::uint32_t>(t.slots.size());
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
        publish(t);
    }
    t.slots[index].target = const_cast<EngineObject*>(this);
    index_ = index;
    return Handle{index, t.slots[index].generation, currentEngine()};
}

void EngineObject::releaseSlot() {
    Table& t = table();
    Slot& s = t.slots[index_];
    s.target = nullptr;
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(index_);
}

void EngineObject::setCurrentEngine(std::uint32_t serial) { detail::handleView.engine = serial; }

void EngineObject::foreignLookup(Handle h) {
    contractFailed("a handle of engine #" + std::to_string(h.engine) + " looked up in engine #" +
                   std::to_string(currentEngine()) + " (objects of one engine are named in that engine only)");
}

} // namespace gw
