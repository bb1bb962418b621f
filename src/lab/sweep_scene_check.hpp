#pragma once
// Checks a sweep against the game it is to play, before any game runs: every swept path names a
// field of the game scene, the scene accepts every swept value, every input script reads.

#include "lab/sweep.hpp"

#include <string>
#include <vector>

namespace game {

/// False with every problem as "sweep file: /json/pointer: what is wrong" (scene problems quoted).
/// Fills in the scene values that scale axes multiply.
bool checkSweepScene(Sweep& sweep, const std::string& sceneDir, std::vector<std::string>& errors);

/// Loads the game scene (index 1) of `sceneDir` with `overrides` into `engine`; false with the
/// loader's problems in `errors`.
bool loadGameScene(gw::Engine& engine, const std::string& sceneDir, std::vector<gw::SceneOverride> overrides,
                   std::vector<std::string>& errors);

} // namespace game
