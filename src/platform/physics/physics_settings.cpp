/*
 * Holds gravity and the lower and left bounds, and hands them to the physics world while enabled.
 * Setters store first, then pass the whole component again, not just the changed value.
 */
#include "platform/physics/physics_settings.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"

namespace gw {

GW_DEFINE_COMPONENT(PhysicsSettings)

void PhysicsSettings::reflect(TypeBuilder<PhysicsSettings>& t) {
    const FieldBounds any{-kMaxPhysicsMagnitude, kMaxPhysicsMagnitude};
    t.field("gravity", &PhysicsSettings::gravity_, any)
        .field("hasLowerBound", &PhysicsSettings::hasLowerBound_)
        .field("lowerBound", &PhysicsSettings::lowerBound_, any)
        .field("hasLeftBound", &PhysicsSettings::hasLeftBound_)
        .field("leftBound", &PhysicsSettings::leftBound_, any);
}

void PhysicsSettings::setGravity(Vec2 g) {
    gravity_ = g;
    // While not live the value is only stored; onEnable hands it over.
    if (live_) engine().physics().useSettings(*this);
}

void PhysicsSettings::setLowerBound(bool enabled, float y) {
    hasLowerBound_ = enabled;
    lowerBound_ = y;
    if (live_) engine().physics().useSettings(*this);
}

void PhysicsSettings::setLeftBound(bool enabled, float x) {
    hasLeftBound_ = enabled;
    leftBound_ = x;
    if (live_) engine().physics().useSettings(*this);
}

void PhysicsSettings::onEnable() {
    live_ = true;
    engine().physics().useSettings(*this);
}

void PhysicsSettings::onDisable() {
    // Cleared so that a later setter does not put dropped settings back in use.
    live_ = false;
    engine().physics().dropSettings(*this);
}

} // namespace gw
