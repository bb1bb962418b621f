#pragma once
// A box shape on the object: size and offset in world units, trigger (sensor) or solid, and a
// collision category and mask. With a Body2D on the same object it moves with that body;
// without one it is a static shape where its object stands (moved when code moves the object),
// and it never touches the shapes of the bodies above it in the hierarchy, which it belongs to.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/shared_fields.hpp"
#include "platform/core/type_builder.hpp"

#include <cstdint>

namespace gw {

class BoxShape2D final : public Component {
    GW_COMPONENT(BoxShape2D)
public:
    static void reflect(TypeBuilder<BoxShape2D>& t);

    /// Full width and height in world units.
    Vec2 size() const { return box_->size; }
    /// Centre of the box relative to the object's position, in the object's frame.
    Vec2 offset() const { return box_->offset; }
    bool isTrigger() const { return box_->isTrigger; }
    std::uint16_t category() const { return static_cast<std::uint16_t>(box_->category); }
    std::uint16_t mask() const { return static_cast<std::uint16_t>(box_->mask); }
    float friction() const { return box_->friction; }
    /// True when a world point lies inside the box as placed now: its size around the offset
    /// carried by the object's position and turn, axis-aligned (tap hit tests; edges inside).
    bool containsPoint(Vec2 world) const;

    // Changing the geometry of a live shape rebuilds it: its contacts end and begin again.
    void setSize(Vec2 size);
    void setOffset(Vec2 offset);
    void setTrigger(bool trigger);
    /// Category bits of this shape and the categories it touches (16 bits each).
    void setFilter(std::uint16_t category, std::uint16_t mask);
    void setFriction(float friction);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    struct Native; ///< the Box2D side, owned by the physics world

private:
    friend class PhysicsWorld;
    Native* native() const { return native_; }
    void setNative(Native* n) { native_ = n; }
    /// Between onEnable and onDisable.
    bool live() const { return enableNotified(); }

    void rebuild();

    // The box as the scene sets it: the template's, shared by every clone until one changes it.
    struct Box {
        Vec2 size{1, 1};
        Vec2 offset;
        std::int32_t category = 1;
        std::int32_t mask = 0xFFFF;
        float friction = 0.2f;
        bool isTrigger = false;
    };
    SharedFields<Box> box_;
    Native* native_ = nullptr;
};

} // namespace gw
