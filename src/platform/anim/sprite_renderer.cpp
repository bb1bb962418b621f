#include "platform/anim/sprite_renderer.hpp"

namespace gw {

GW_DEFINE_COMPONENT(SpriteRenderer)

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite_)
        .field("size", &SpriteRenderer::size_)
        .field("sortingOrder", &SpriteRenderer::sortingOrder_)
        .field("tint", &SpriteRenderer::tint_)
        .field("animation", &SpriteRenderer::animation_);
}

void SpriteRenderer::flash(Color color, double from, double until) {
    flashColor_ = color;
    flashFrom_ = from;
    flashUntil_ = until;
}

float SpriteRenderer::flashStrength(double now) const {
    if (!(now >= flashFrom_) || !(now < flashUntil_)) return 0;
    return static_cast<float>((flashUntil_ - now) / (flashUntil_ - flashFrom_));
}

} // namespace gw
