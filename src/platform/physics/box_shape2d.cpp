#include "platform/physics/box_shape2d.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/physics_native.hpp"

#include <cmath>

namespace gw {

GW_DEFINE_COMPONENT(BoxShape2D)

void BoxShape2D::reflect(TypeBuilder<BoxShape2D>& t) {
    // Box2D asserts on a negative friction; filter bits are 16 wide.
    const FieldBounds any{-kMaxPhysicsMagnitude, kMaxPhysicsMagnitude}, positive{0, kMaxPhysicsMagnitude};
    t.field("size", &BoxShape2D::size_, positive)
        .field("offset", &BoxShape2D::offset_, any)
        .field("isTrigger", &BoxShape2D::isTrigger_)
        .field("category", &BoxShape2D::category_, FieldBounds{0, 0xFFFF})
        .field("mask", &BoxShape2D::mask_, FieldBounds{0, 0xFFFF})
        .field("friction", &BoxShape2D::friction_, positive);
}

bool BoxShape2D::containsPoint(Vec2 world) const {
    // The offset turns with the object, as its sprite does: a mirrored marker is tapped where it shows.
    const Vec3 c = object().toWorld({offset_.x, offset_.y, 0});
    return std::fabs(world.x - c.x) <= size_.x * 0.5f && std::fabs(world.y - c.y) <= size_.y * 0.5f;
}

void BoxShape2D::rebuild() {
    if (!live_ || !native_ || !native_->fixture) return;
    engine().physics().removeShape(*this, false);
    engine().physics().addShape(*this);
}

void BoxShape2D::setSize(Vec2 size) {
    size_ = size;
    rebuild();
}

void BoxShape2D::setOffset(Vec2 offset) {
    offset_ = offset;
    rebuild();
}

void BoxShape2D::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    rebuild();
}

void BoxShape2D::setFilter(std::uint16_t category, std::uint16_t mask) {
    category_ = category;
    mask_ = mask;
    if (!native_ || !native_->fixture) return;
    b2Filter f = native_->fixture->GetFilterData();
    f.categoryBits = category;
    f.maskBits = mask;
    native_->fixture->SetFilterData(f); // contacts are re-filtered at the next step
}

void BoxShape2D::setFriction(float friction) {
    friction_ = friction;
    if (native_ && native_->fixture) native_->fixture->SetFriction(friction);
}

void BoxShape2D::onEnable() {
    live_ = true;
    engine().physics().addShape(*this);
}

void BoxShape2D::onDisable() {
    live_ = false;
    engine().physics().removeShape(*this, false);
}

void BoxShape2D::onDestroy() {
    live_ = false;
    engine().physics().removeShape(*this, true);
}

} // namespace gw
