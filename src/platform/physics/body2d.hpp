#pragma once
// A 2D rigid body on the object (Box2D underneath): dynamic, kinematic or static; gravity scale;
// velocity; constraints (each setting replaces the last); impulses. Its shapes are the
// BoxShape2D components on the same object. The body exists while the object is live
// (onEnable to onDisable); before that, and while inactive, the setters store what the body
// will start with.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"

#include <cstdint>

namespace gw {

enum class BodyType : std::uint8_t { Dynamic, Kinematic, Static };

/// Constraint bits; setConstraints replaces the whole set.
enum Constraints : int {
    kConstraintNone = 0,
    kFreezePositionX = 1,
    kFreezePositionY = 2,
    kFreezeRotation = 4,
};

/// The constraint bits as a serialized field: an array of names in scene files
/// ("freezePositionX", "freezePositionY", "freezeRotation"), or the bits as an integer.
struct ConstraintSet {
    std::uint8_t bits = kConstraintNone; // within kFreezePositionX | kFreezePositionY | kFreezeRotation
};

class Body2D final : public Component {
    GW_COMPONENT(Body2D)
public:
    static void reflect(TypeBuilder<Body2D>& t);

    BodyType bodyType() const { return bodyType_; }
    /// Changes the body's type; a live body keeps its position, velocity and shapes.
    void setBodyType(BodyType type);
    float gravityScale() const { return gravityScale_; }
    /// Multiplier of the world's gravity for this body (0: no gravity).
    void setGravityScale(float scale);
    /// Linear velocity in world units per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    int constraints() const { return constraints_.bits; }
    /// Replaces the constraints with exactly these bits. Frozen position axes hold the
    /// coordinate the body has now (code may still move the object along them).
    void setConstraints(int bits);
    /// The settings that free the rotation and then fix it again alone, at the cost of none: on a
    /// body with only its rotation frozen, leaves what they would (the same bits, the rotation
    /// settled anew before the next step). Returns false, changing nothing, on any other body.
    bool refixRotation();
    /// Applies an impulse at the centre of mass: the velocity changes by impulse / mass at once.
    void addImpulse(Vec2 impulse);
    float mass() const { return mass_; }
    /// Mass of the body whatever its shapes (values <= 0 are taken as 1).
    void setMass(float mass);
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float damping);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    struct Native; ///< the Box2D side, owned by the physics world

private:
    friend class PhysicsWorld;
    Native* native() const { return native_; }
    void setNative(Native* n) { native_ = n; }

    // Grouped by size, so that nothing pads: 56 bytes.
    BodyType bodyType_ = BodyType::Dynamic;
    ConstraintSet constraints_;
    float gravityScale_ = 1.0f;
    float mass_ = 1.0f;
    float linearDamping_ = 0.0f;
    Vec2 velocity_; // the starting velocity; holds the last velocity while the body is away
    Native* native_ = nullptr;
};

} // namespace gw

GW_ENUM_NAMES(gw::BodyType, "dynamic", "kinematic", "static");
