/*
 * Gives out slot numbers, unique across threads; each engine keeps its own handle per slot, so one
 * slot serves several engines.
 */
#include "platform/core/singleton.hpp"

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"

#include <atomic>

namespace gw::detail {

namespace {
std::atomic<std::size_t> slotsMade{0};
} // namespace

std::size_t newSingletonSlot() { return slotsMade.fetch_add(1); }

Handle singletonHandle(std::size_t slot) {
    const Engine* engine = Engine::current();
    return engine ? engine->singleton(slot) : Handle{};
}

void setSingletonHandle(std::size_t slot, const Component* target) {
    // Null names no engine, so clearing falls to the current one.
    Engine* engine = target ? &target->engine() : Engine::current();
    if (engine) engine->setSingleton(slot, target ? target->handle() : Handle{});
}

} // namespace gw::detail
