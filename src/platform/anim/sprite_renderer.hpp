#pragma once
// A sprite (an asset under assets/sprites/) drawn at the object in world space; data only here,
// the windowed renderer draws it. The frame shown comes from the object's Animator when it has
// one, else from the sprite's animation named in "animation".

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/shared_fields.hpp"
#include "platform/core/shared_text.hpp"
#include "platform/core/type_builder.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace gw {

class SpriteRenderer final : public Component {
    GW_COMPONENT(SpriteRenderer)
public:
    static void reflect(TypeBuilder<SpriteRenderer>& t);

    /// The sprite asset's name.
    const std::string& sprite() const { return look_->sprite.str(); }
    /// Shows another sprite asset.
    void setSprite(std::string_view sprite) {
        if (look_->sprite.str() != sprite) look_.edit().sprite = SharedText(sprite);
    }
    /// Drawn size in world units (width, height); the sprite is stretched to it.
    Vec2 size() const { return look_->size; }
    /// Larger draws later (on top); ties by the object's z (smaller z on top), then creation order.
    int sortingOrder() const { return look_->sortingOrder; }
    /// Multiplies the sprite's colours (white: unchanged).
    Color tint() const { return look_->tint; }
    /// Animation used when there is no Animator.
    const std::string& animation() const { return look_->animation.str(); }

    /// Lights the sprite up with `color` (added over it, alpha the strength), fading from full at
    /// real time `from` to nothing at `until` (seconds since start-up). Feedback only: not a
    /// scene value, never copied by clone; a new flash replaces the one before.
    void flash(Color color, double from, double until);
    /// The flash's strength at real time `now`: 1 when it starts, falling to 0 at its end.
    float flashStrength(double now) const;
    /// The colour of the last flash.
    Color flashColor() const { return flashColor_; }

private:
    // What the sprite shows: the template's, shared by every clone until one changes it.
    struct Look {
        SharedText sprite;
        SharedText animation;
        Vec2 size{1, 1};
        std::int32_t sortingOrder = 0;
        Color tint;
    };
    SharedFields<Look> look_;
    Color flashColor_;
    double flashFrom_ = 0, flashUntil_ = 0;
};

} // namespace gw
