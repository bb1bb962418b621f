#pragma once
// Singleton<T>: the `instance` of a game class, a weak reference held per engine. Game code reads
// it as a static (GameManager::instance->wave); the value belongs to the current engine (see
// Engine::current), so games running side by side on several threads each see their own, and a
// scene load hands it over as a static reference would: the next scene's component finds the old
// one destroyed and takes the place.

#include "platform/core/contract.hpp"
#include "platform/core/handle.hpp"

#include <cstddef>

namespace gw {

class Component;

namespace detail {
/// A new slot number (one a Singleton object, handed out at static initialisation).
std::size_t newSingletonSlot();
/// The current engine's handle in `slot` (unset without a current engine).
Handle singletonHandle(std::size_t slot);
/// Stores `target` in `slot` of its own engine (of the current one for null).
void setSingletonHandle(std::size_t slot, const Component* target);
} // namespace detail

template <class T>
class Singleton {
public:
    Singleton() : slot_(detail::newSingletonSlot()) {}
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    /// The current engine's instance, or null when unset or destroyed.
    T* get() const { return static_cast<T*>(EngineObject::lookup(detail::singletonHandle(slot_))); }
    /// True while set in the current engine and not destroyed.
    bool exists() const { return get() != nullptr; }
    explicit operator bool() const { return exists(); }
    /// The instance; a missing one is a contract violation (the scene promised it).
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* p = get();
        GW_EXPECT(p, "a singleton the scene must provide is missing or destroyed");
        return *p;
    }
    /// Sets the instance of the target's engine (null clears the current engine's).
    Singleton& operator=(T* target) {
        detail::setSingletonHandle(slot_, target);
        return *this;
    }

private:
    std::size_t slot_;
};

} // namespace gw
