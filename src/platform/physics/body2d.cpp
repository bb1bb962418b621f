#include "platform/physics/body2d.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/physics_native.hpp"
#include "platform/physics/physics_world.hpp"

#include <nlohmann/json.hpp>

#include <array>

namespace gw {

namespace {
constexpr std::array<std::pair<int, const char*>, 3> kConstraintNames{{
    {kFreezePositionX, "freezePositionX"},
    {kFreezePositionY, "freezePositionY"},
    {kFreezeRotation, "freezeRotation"},
}};
constexpr int kAllConstraints = kFreezePositionX | kFreezePositionY | kFreezeRotation;

b2BodyType toBox2D(BodyType t) {
    switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}
} // namespace

template <>
struct FieldCodec<ConstraintSet> {
    static bool read(const nlohmann::json& v, ConstraintSet& out, FieldReader& r) {
        if (v.is_number_integer()) {
            const auto bits = v.get<std::int64_t>();
            if (bits < 0 || bits > kAllConstraints) {
                r.error("constraint bits " + v.dump() + " out of range 0.." + std::to_string(kAllConstraints));
                return false;
            }
            out.bits = static_cast<std::uint8_t>(bits);
            return true;
        }
        if (!v.is_array()) return detail::expected(r, "an array of constraint names", v);
        int bits = 0;
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            r.pushPath(detail::indexSegment(i));
            bool known = false;
            if (v[i].is_string()) {
                for (const auto& [bit, name] : kConstraintNames)
                    if (v[i].get<std::string>() == name) {
                        bits |= bit;
                        known = true;
                    }
                if (!known)
                    r.error("unknown constraint \"" + v[i].get<std::string>() +
                            "\" (one of freezePositionX, freezePositionY, freezeRotation)");
            } else {
                detail::expected(r, "a constraint name", v[i]);
            }
            ok = ok && known;
            r.popPath();
        }
        if (ok) out.bits = static_cast<std::uint8_t>(bits);
        return ok;
    }
    static void write(const ConstraintSet& v, nlohmann::json& out) {
        out = nlohmann::json::array();
        for (const auto& [bit, name] : kConstraintNames)
            if (v.bits & bit) out.push_back(name);
    }
    static void copy(const ConstraintSet& a, ConstraintSet& b, const CloneMap&) { b = a; }
};

GW_DEFINE_COMPONENT(Body2D)

void Body2D::reflect(TypeBuilder<Body2D>& t) {
    // Box2D asserts on a negative damping; beyond the magnitude its float arithmetic overflows.
    const FieldBounds any{-kMaxPhysicsMagnitude, kMaxPhysicsMagnitude}, positive{0, kMaxPhysicsMagnitude};
    t.field("bodyType", &Body2D::bodyType_)
        .field("gravityScale", &Body2D::gravityScale_, any)
        .field("mass", &Body2D::mass_, any)
        .field("linearDamping", &Body2D::linearDamping_, positive)
        .field("constraints", &Body2D::constraints_)
        .field("velocity", &Body2D::velocity_, any);
}

void applyMass(Body2D::Native& n) {
    b2Body* body = n.body;
    if (!body || !n.owner || body->GetType() != b2_dynamicBody) return;
    settleFixedRotation(n); // the mass taken below depends on it
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    const float mass = n.owner->mass() > 0 ? n.owner->mass() : 1.0f;
    if (md.mass > 0) {
        md.I *= mass / md.mass;
    } else {
        md.I = 0;
        md.center.SetZero();
    }
    md.mass = mass;
    body->SetMassData(&md);
}

void settleFixedRotation(Body2D::Native& n) {
    if (!n.rotationPending) return;
    n.rotationPending = false;
    b2Body* body = n.body;
    if (!body || !n.owner) return;
    const bool fixed = (n.owner->constraints() & kFreezeRotation) != 0;
    if (body->IsFixedRotation() != fixed) {
        body->SetFixedRotation(fixed); // stops the turning, resets the mass from the shapes
        applyMass(n);
        return;
    }
    // Fixed and freed again (or the reverse) since the last step: the settings one by one would
    // have stopped the turning and taken the mass anew. The mass comes out as it is; only the
    // centre of mass, put back where the transform says, can move (by a rounding).
    if (body->GetAngularVelocity() != 0) body->SetAngularVelocity(0);
    if (b2Mul(body->GetTransform(), body->GetLocalCenter()) != body->GetWorldCenter()) applyMass(n);
}

void Body2D::setBodyType(BodyType type) {
    bodyType_ = type;
    if (!native_ || !native_->body) return;
    settleFixedRotation(*native_);         // Box2D takes the mass anew with the new type
    native_->body->SetType(toBox2D(type)); // Box2D ends and re-finds the body's contacts
    applyMass(*native_);
}

void Body2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (native_ && native_->body && native_->body->GetGravityScale() != scale) native_->body->SetGravityScale(scale);
}

Vec2 Body2D::velocity() const {
    if (!native_ || !native_->body) return velocity_;
    return native_->scale.toUnits(native_->body->GetLinearVelocity());
}

void Body2D::setVelocity(Vec2 v) {
    if (native_ && native_->body) {
        native_->body->SetLinearVelocity(native_->scale.toMetres(v));
        engine().physics().velocityChanged(*this);
    } else {
        velocity_ = v;
    }
}

void Body2D::setConstraints(int bits) {
    const bool wasFixed = (constraints_.bits & kFreezeRotation) != 0;
    constraints_.bits = static_cast<std::uint8_t>(bits & kAllConstraints);
    if (!native_ || !native_->body) return;
    b2Body* body = native_->body;
    const bool fixed = (constraints_.bits & kFreezeRotation) != 0;
    if (body->GetType() == b2_dynamicBody) {
        // Box2D takes the mass anew each time rotation is fixed or freed: it hears once, before
        // the next step (or before anything else that takes the mass), however many settings
        // came since. Nothing above the bridge sees the turning or the inertia in between.
        if (fixed != wasFixed) native_->rotationPending = true;
    } else if (body->IsFixedRotation() != fixed) {
        body->SetFixedRotation(fixed);
    }
    engine().physics().constraintsChanged(*this);
    // Velocity along frozen axes is dropped at the step, not here: settings made one after
    // another in one hook act as the last one alone.
    native_->held = body->GetPosition();
}

bool Body2D::refixRotation() {
    if (constraints_.bits != kFreezeRotation) return false;
    if (!native_ || !native_->body) return true; // settings before the body is live set the bits alone
    b2Body* body = native_->body;
    // Elsewhere Box2D hears each change of the fixed rotation at once: the settings one by one.
    if (body->GetType() != b2_dynamicBody) return false;
    native_->rotationPending = true;
    engine().physics().constraintsChanged(*this); // no axis frozen before or after: lists it as unsettled
    native_->held = body->GetPosition();
    return true;
}

void Body2D::addImpulse(Vec2 impulse) {
    if (native_ && native_->body) {
        // The mass is the same number in both unit systems, so the impulse scales as a velocity.
        native_->body->ApplyLinearImpulseToCenter(native_->scale.toMetres(impulse), true);
        engine().physics().velocityChanged(*this);
    } else if (bodyType_ == BodyType::Dynamic) {
        velocity_ = velocity_ + impulse * (1.0f / (mass_ > 0 ? mass_ : 1.0f));
    }
}

void Body2D::setMass(float mass) {
    mass_ = mass;
    if (native_) applyMass(*native_);
}

void Body2D::setLinearDamping(float damping) {
    linearDamping_ = damping;
    if (native_ && native_->body) native_->body->SetLinearDamping(damping);
}

void Body2D::onEnable() { engine().physics().addBody(*this); }

void Body2D::onDisable() {
    // The velocity survives the body's absence (an object hidden and shown again keeps moving).
    if (native_ && native_->body) velocity_ = velocity();
    engine().physics().removeBody(*this, false);
}

void Body2D::onDestroy() { engine().physics().removeBody(*this, true); }

} // namespace gw
