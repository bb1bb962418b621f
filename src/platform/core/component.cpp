#include "platform/core/component.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace gw {

Component::~Component() = default;

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

void Component::scheduleCall(std::string_view name, float delay) { scheduleRepeating(name, delay, 0.0f); }

void Component::scheduleRepeating(std::string_view name, float firstDelay, float period) {
    const MethodInfo* m = type().method(name);
    if (!m) {
        contractFailed(type().name() + " has no method \"" + std::string(name) + "\" registered for scheduled calls");
    }
    Engine& e = engine();
    e.scheduler().schedule(*this, *m, e.time().gameTime() + firstDelay, period);
}

} // namespace gw

namespace gw {

void Component::startRoutine(Routine routine) {
    // The body runs up to its first wait inside this call, as the caller expects.
    if (routine.step()) scene().adoptRoutine(*this, std::move(routine));
}

} // namespace gw
