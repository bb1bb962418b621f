#pragma once
// Handles: an index and a generation into a table of the thread's live objects, so a reference to
// something destroyed is detected instead of dereferenced (also across scene loads), and the
// number of the engine whose object it names: a look-up in another engine is refused. An engine
// and its objects stay on the thread that made them.

#include <cstddef>
#include <cstdint>

namespace gw {

class EngineObject;

namespace detail {
// 12 bytes, not 16 (on 64 bits): the table holds a slot for every object that a handle ever named (a crowd
// has thousands), and a pointer at a 4-byte boundary loads as fast.
struct __attribute__((packed, aligned(4))) HandleSlot {
    EngineObject* target = nullptr;
    std::uint32_t generation = 1;
};
static_assert(sizeof(HandleSlot) == sizeof(EngineObject*) + sizeof(std::uint32_t));

// What a look-up reads, in plain thread-locals (no guard, no call): the table's slots as they are
// now (moved when the table grows) and the engine current on the thread.
struct HandleView {
    const HandleSlot* slots = nullptr;
    std::uint32_t count = 0;
    std::uint32_t engine = 0;
};
inline constinit thread_local HandleView handleView{};
} // namespace detail

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 = never set
    std::uint32_t engine = 0;     // the serial number of the engine current when the slot was taken
    bool isSet() const { return generation != 0; }
    friend bool operator==(Handle a, Handle b) {
        return a.index == b.index && a.generation == b.generation && a.engine == b.engine;
    }
};

struct HandleHash {
    std::size_t operator()(Handle h) const { return ((std::uint64_t(h.generation) << 32) ^ h.index) + h.engine; }
};

/// Base of everything a handle can name: scene objects and components. An object takes a slot in
/// the table when its handle is first asked for: most components of a crowd are never named by
/// a reference, a contact or a scheduled call, and keep no slot. The generation lives in the
/// slot alone, so an object holds only its index.
class EngineObject {
public:
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    /// This object's handle; lookups through it fail once the object is gone.
    /// It names the engine current on the thread: the object's own, whose code is the one running.
    Handle handle() const { return index_ ? Handle{index_, generationAt(index_), currentEngine()} : takeSlot(); }
    /// Whether a handle was asked for (only then can a reference name this object).
    bool hasHandle() const { return index_ != 0; }

    /// The live object behind a handle, or null when it was never set or is gone. A handle of
    /// another engine than the current one is a contract failure naming both.
    static EngineObject* lookup(Handle h) {
        if (!h.isSet()) return nullptr;
        const detail::HandleView& v = detail::handleView;
        if (h.engine != v.engine) [[unlikely]]
            foreignLookup(h);
        if (h.index >= v.count) return nullptr;
        const detail::HandleSlot& s = v.slots[h.index];
        return s.generation == h.generation ? s.target : nullptr;
    }

    /// Engine-side: the serial number of the engine now current on this thread (0: none), which
    /// slots taken from now on carry and look-ups are checked against.
    static void setCurrentEngine(std::uint32_t serial);

protected:
    EngineObject() = default;
    // Not virtual: objects are deleted as what they are (scene objects, or components through
    // Component's own virtual destructor), never through this base.
    ~EngineObject() {
        if (index_) releaseSlot();
    }

private:
    Handle takeSlot() const;
    void releaseSlot();
    static std::uint32_t generationAt(std::uint32_t index) { return detail::handleView.slots[index].generation; }
    static std::uint32_t currentEngine() { return detail::handleView.engine; }
    [[noreturn]] static void foreignLookup(Handle h);

    mutable std::uint32_t index_ = 0; // 0 = no slot yet
};

} // namespace gw
