#pragma once
// A hit on an enemy, the one rule every hero attack uses.
// Other folders talk to it, so its header is here; its code is in src/enemies/hitEnemy.cpp.

namespace gw {
class SceneObject;
}

namespace game {

/// Subtracts the active hero's damage from the enemy's Health and moves its health bar under the
/// world canvas (keeping its world position).
void hitEnemy(gw::SceneObject& enemy);

} // namespace game
