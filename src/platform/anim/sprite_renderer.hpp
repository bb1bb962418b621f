#pragma once
// Draws a sprite (an asset under assets/sprites/) at the object in world space. The frame shown
// comes from the object's Animator when it has one, else the sprite's first animation.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"

#include <string>

namespace gw {

class SpriteRenderer final : public Component {
    GW_COMPONENT(SpriteRenderer)
public:
    static void reflect(TypeBuilder<SpriteRenderer>& t);

    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string sprite) { sprite_ = std::move(sprite); }
    /// Drawn size in world units (width, height); the sprite is stretched to it.
    Vec2 size() const { return size_; }
    /// Larger draws later (on top); ties by the object's z (smaller z on top), then creation order.
    int sortingOrder() const { return sortingOrder_; }
    Color tint() const { return tint_; }
    /// Animation used when there is no Animator.
    const std::string& animation() const { return animation_; }

private:
    std::string sprite_;
    Vec2 size_{1, 1};
    int sortingOrder_ = 0;
    Color tint_;
    std::string animation_;
};

} // namespace gw
