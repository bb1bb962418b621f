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

} // namespace gw
