/*
 * Binds the scene fields to members of one shared look and computes a fading colour flash, which
 * code sets through flash().
 */
#include "platform/anim/sprite_renderer.hpp"

namespace gw {

GW_DEFINE_COMPONENT(SpriteRenderer)

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::look_, &Look::sprite)
        .field("size", &SpriteRenderer::look_, &Look::size)
        .field("sortingOrder", &SpriteRenderer::look_, &Look::sortingOrder)
        .field("tint", &SpriteRenderer::look_, &Look::tint)
        .field("animation", &SpriteRenderer::look_, &Look::animation);
}

void SpriteRenderer::flash(Color color, double from, double until) {
    flashColor_ = color;
    flashFrom_ = from;
    flashUntil_ = until;
}

float SpriteRenderer::flashStrength(double now) const {
    // `until` itself already gives 0, and an empty span never reaches the division. From 10 to 12,
    // a `now` of 11 gives 0.5.
    if (!(now >= flashFrom_) || !(now < flashUntil_)) return 0;
    return static_cast<float>((flashUntil_ - now) / (flashUntil_ - flashFrom_));
}

} // namespace gw
