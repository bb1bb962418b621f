#pragma once
// A sprite (an asset under assets/sprites/) drawn at the object in world space; data only here,
// the windowed renderer draws it. The frame shown comes from the object's Animator when it has
// one, else from the sprite's animation named in "animation".

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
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
    const std::string& sprite() const { return sprite_.str(); }
    /// Shows another sprite asset.
    void setSprite(std::string_view sprite) { sprite_ = SharedText(sprite); }
    /// Drawn size in world units (width, height); the sprite is stretched to it.
    Vec2 size() const { return size_; }
    /// Larger draws later (on top); ties by the object's z (smaller z on top), then creation order.
    int sortingOrder() const { return sortingOrder_; }
    /// Multiplies the sprite's colours (white: unchanged).
    Color tint() const { return tint_; }
    /// Animation used when there is no Animator.
    const std::string& animation() const { return animation_.str(); }

    /// Lights the sprite up with `color` (added over it, alpha the strength), fading from full at
    /// real time `from` to nothing at `until` (seconds since start-up). Feedback only: not a
    /// scene value, never copied by clone; a new flash replaces the one before.
    void flash(Color color, double from, double until);
    /// The flash's strength at real time `now`: 1 when it starts, falling to 0 at its end.
    float flashStrength(double now) const;
    /// The colour of the last flash.
    Color flashColor() const { return flashColor_; }

private:
    // The names are the template's own texts, shared by every clone.
    SharedText sprite_;
    SharedText animation_;
    Vec2 size_{1, 1};
    std::int32_t sortingOrder_ = 0;
    Color tint_;
    Color flashColor_;
    double flashFrom_ = 0, flashUntil_ = 0;
};

} // namespace gw
