#pragma once
// Makes every game component type known by name to scene files, and adds the game's scene
// contract checks. Each game folder lists its own types (its *_types.cpp).

namespace game {

/// Registers the types of every game folder; call once for the process, before loading a scene.
void registerGameTypes();

} // namespace game
