#pragma once
// An enemy that is hit flashes: its sprite lights up for a few frames, the same time at any frame rate.
// Other folders talk to it, so its header is here; its code is in src/feedback/hitFlash.cpp.

namespace gw {
class SceneObject;
}

namespace game {

/// Real seconds a hit lights the enemy up for: six frames at 60 Hz, three at 30.
inline constexpr double kHitFlashSeconds = 0.12;

/// Lights the enemy's sprite up from now on; an enemy without a sprite shows nothing.
void flashHit(gw::SceneObject& enemy);

} // namespace game
