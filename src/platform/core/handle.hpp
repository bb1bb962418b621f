#pragma once
// Handles: an index and a generation into a table of the thread's live objects, so a reference to
// something destroyed is detected instead of dereferenced (also across scene loads and engine
// instances). An engine and its objects stay on the thread that made them.

#include <cstddef>
#include <cstdint>

namespace gw {

class EngineObject;

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 = never set
    bool isSet() const { return generation != 0; }
    friend bool operator==(Handle a, Handle b) { return a.index == b.index && a.generation == b.generation; }
};

struct HandleHash {
    std::size_t operator()(Handle h) const { return (std::uint64_t(h.generation) << 32) ^ h.index; }
};

/// Base of everything a handle can name: scene objects and components.
class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    /// This object's handle; lookups through it fail once the object is gone.
    Handle handle() const { return handle_; }

    /// The live object behind a handle, or null when it was never set or is gone.
    static EngineObject* lookup(Handle h);

private:
    Handle handle_;
};

} // namespace gw
