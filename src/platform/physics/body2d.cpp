#include "platform/physics/body2d.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/physics_native.hpp"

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
            out.bits = static_cast<int>(bits);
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
        if (ok) out.bits = bits;
        return ok;
    }
    static nlohmann::json write(const ConstraintSet& v) {
        auto a = nlohmann::json::array();
        for (const auto& [bit, name] : kConstraintNames)
            if (v.bits & bit) a.push_back(name);
        return a;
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

void Body2D::setBodyType(BodyType type) {
    bodyType_ = type;
    if (!native_ || !native_->body) return;
    native_->body->SetType(toBox2D(type)); // Box2D ends and re-finds the body's contacts
    applyMass(*native_);
}

void Body2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (native_ && native_->body) native_->body->SetGravityScale(scale);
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
    constraints_.bits = bits & kAllConstraints;
    if (!native_ || !native_->body) return;
    engine().physics().constraintsChanged(*this);
    b2Body* body = native_->body;
    const bool fixed = (constraints_.bits & kFreezeRotation) != 0;
    if (body->IsFixedRotation() != fixed) {
        body->SetFixedRotation(fixed); // resets the mass from the shapes
        applyMass(*native_);
    }
    // Velocity along frozen axes is dropped at the step, not here: settings made one after
    // another in one hook act as the last one alone.
    native_->held = body->GetPosition();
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
