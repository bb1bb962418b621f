#pragma once
// Ref<T>: a weak reference to a scene object or component. It "exists" while it is set and its
// target has not been destroyed (destruction takes effect at the end of the frame).

#include "platform/core/contract.hpp"
#include "platform/core/handle.hpp"

#include <type_traits>

namespace gw {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    /// The target, or null when unset or destroyed.
    T* get() const {
        static_assert(std::is_base_of_v<EngineObject, T>, "Ref<T> names scene objects and components");
        return static_cast<T*>(EngineObject::lookup(handle_));
    }
    /// True while set and not destroyed.
    bool exists() const { return get() != nullptr; }
    explicit operator bool() const { return exists(); }

    /// The target; a missing one is a contract violation (the scene promised it).
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* p = get();
        GW_EXPECT(p, "a reference the scene must provide is missing or destroyed");
        return *p;
    }

    void reset() { handle_ = {}; }
    Handle handle() const { return handle_; }
    /// Rebinds to a raw handle (used by field copying when a clone remaps references).
    static Ref fromHandle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

private:
    Handle handle_;
};

} // namespace gw
