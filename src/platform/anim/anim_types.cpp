/*
 * Registers the animation components by asking each for its static type.
 */
#include "platform/anim/animator.hpp"
#include "platform/anim/sprite_renderer.hpp"
#include "platform/core/engine_types.hpp"

namespace gw {

void registerAnimTypes() {
    Animator::staticType();
    SpriteRenderer::staticType();
}

} // namespace gw
