#pragma once
// Scene-wide physics values, held by one object of the scene: gravity, and the lower and left
// bounds of the world beyond which objects with a body are destroyed (so nothing falls or walks
// away forever). The first
// settings object to go live wins; the world returns to the defaults when it leaves.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"

namespace gw {

class PhysicsSettings final : public Component {
    GW_COMPONENT(PhysicsSettings)
public:
    static void reflect(TypeBuilder<PhysicsSettings>& t);

    Vec2 gravity() const { return gravity_; }
    bool hasLowerBound() const { return hasLowerBound_; }
    float lowerBound() const { return lowerBound_; }
    bool hasLeftBound() const { return hasLeftBound_; }
    float leftBound() const { return leftBound_; }
    /// Setters for scenes built in code; a live settings object applies them at once.
    void setGravity(Vec2 g);
    void setLowerBound(bool enabled, float y);
    void setLeftBound(bool enabled, float x);

    void onEnable() override;
    void onDisable() override;

private:
    Vec2 gravity_{0, -9.81f};
    bool hasLowerBound_ = false;
    float lowerBound_ = -1000.0f;
    bool hasLeftBound_ = false;
    float leftBound_ = -1000.0f;
    bool live_ = false;
};

} // namespace gw
