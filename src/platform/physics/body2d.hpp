#pragma once
// A 2D rigid body on the object (Box2D underneath): dynamic, kinematic or static; gravity scale;
// velocity; constraints (each setting replaces the last); impulses. Its shapes are the
// BoxShape2D components on the same object.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"

namespace gw {

enum class BodyType { Dynamic, Kinematic, Static };

/// Constraint bits; setConstraints replaces the whole set.
enum Constraints : int {
    kConstraintNone = 0,
    kFreezePositionX = 1,
    kFreezePositionY = 2,
    kFreezeRotation = 4,
};

class Body2D final : public Component {
    GW_COMPONENT(Body2D)
public:
    static void reflect(TypeBuilder<Body2D>& t);

    BodyType bodyType() const { return bodyType_; }
    float gravityScale() const { return gravityScale_; }
    /// Multiplier of the world's gravity for this body (0: no gravity).
    void setGravityScale(float scale);
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    int constraints() const { return constraints_; }
    /// Replaces the constraints with exactly these bits.
    void setConstraints(int bits);
    /// Applies an impulse at the centre of mass (mass x velocity change).
    void addImpulse(Vec2 impulse);
    float mass() const { return mass_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    struct Native; ///< the Box2D side, owned by the physics world
    Native* native() const { return native_; }
    void setNative(Native* n) { native_ = n; }

private:
    BodyType bodyType_ = BodyType::Dynamic;
    float gravityScale_ = 1.0f;
    float mass_ = 1.0f;
    float linearDamping_ = 0.0f;
    int constraints_ = kConstraintNone;
    Vec2 initialVelocity_;
    Native* native_ = nullptr;
};

} // namespace gw

GW_ENUM_NAMES(gw::BodyType, "dynamic", "kinematic", "static");
