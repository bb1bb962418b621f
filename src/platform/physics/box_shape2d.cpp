/*
 * Keeps a box's settings and the Box2D fixture made from them in step. Setters store the value
 * first; changes of geometry or trigger then go through rebuild, while filter and friction are put
 * straight on the existing fixture. The enable, disable and destroy hooks hand the shape to the
 * physics world or take it back.
 */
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
    t.field("size", &BoxShape2D::box_, &Box::size, positive)
        .field("offset", &BoxShape2D::box_, &Box::offset, any)
        .field("isTrigger", &BoxShape2D::box_, &Box::isTrigger)
        .field("category", &BoxShape2D::box_, &Box::category, FieldBounds{0, 0xFFFF})
        .field("mask", &BoxShape2D::box_, &Box::mask, FieldBounds{0, 0xFFFF})
        .field("friction", &BoxShape2D::box_, &Box::friction, positive);
}

bool BoxShape2D::containsPoint(Vec2 world) const {
    // The offset turns with the object, as its sprite does: a mirrored marker is tapped where it shows.
    const Box& b = box_.get();
    // Only the centre goes through the object's transform; the size does not. With c at (12, 0)
    // and size (4, 2), x from 10 to 14 counts.
    const Vec3 c = object().toWorld({b.offset.x, b.offset.y, 0});
    return std::fabs(world.x - c.x) <= b.size.x * 0.5f && std::fabs(world.y - c.y) <= b.size.y * 0.5f;
}

void BoxShape2D::rebuild() {
    // With no fixture there is nothing to replace, so the new setting is just stored.
    if (!live() || !native_ || !native_->fixture) return;
    engine().physics().removeShape(*this, false);
    engine().physics().addShape(*this);
}

void BoxShape2D::setSize(Vec2 size) {
    // The box may be shared with clones, so writes go through edit().
    box_.edit().size = size;
    rebuild();
}

void BoxShape2D::setOffset(Vec2 offset) {
    box_.edit().offset = offset;
    rebuild();
}

void BoxShape2D::setTrigger(bool trigger) {
    box_.edit().isTrigger = trigger;
    rebuild();
}

void BoxShape2D::setFilter(std::uint16_t category, std::uint16_t mask) {
    Box& b = box_.edit();
    b.category = category;
    b.mask = mask;
    if (!native_ || !native_->fixture) return;
    // Starting from the present filter keeps its group index.
    b2Filter f = native_->fixture->GetFilterData();
    f.categoryBits = category;
    f.maskBits = mask;
    native_->fixture->SetFilterData(f); // contacts are re-filtered at the next step
}

void BoxShape2D::setFriction(float friction) {
    box_.edit().friction = friction;
    // Contacts that already exist keep the friction they were made with.
    if (native_ && native_->fixture) native_->fixture->SetFriction(friction);
}

void BoxShape2D::onEnable() { engine().physics().addShape(*this); }

void BoxShape2D::onDisable() { engine().physics().removeShape(*this, false); }

void BoxShape2D::onDestroy() { engine().physics().removeShape(*this, true); }

} // namespace gw
