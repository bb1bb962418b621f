/*
 * Finds the sprite on the enemy's own object and hands it a glow with a start and an end on the
 * real clock.
 */
#include "feedback/hitFlash.hpp"

#include "platform/anim/sprite_renderer.hpp"
#include "platform/core/engine.hpp"

namespace game {

namespace {
constexpr gw::Color kHitGlow{255, 236, 214, 210};
} // namespace

void flashHit(gw::SceneObject& enemy) {
    gw::SpriteRenderer* sprite = enemy.getComponent<gw::SpriteRenderer>();
    if (!sprite) return;
    const double now = enemy.scene().engine().time().realtimeSinceStartup();
    sprite->flash(kHitGlow, now, now + kHitFlashSeconds);
}

} // namespace game
