#pragma once
// Scene-contract checks for what the hero behaviours use without a test.

#include <string>
#include <vector>

namespace gw {
class Scene;
class SceneObject;
} // namespace gw

namespace game {

/// Problems of one hero (template or object): its record, body, stairs handling, animator and child 0.
void checkHero(const gw::SceneObject& hero, std::vector<std::string>& problems);

/// Every hero template and object, every "cell" object, and the controller the hero records need.
void checkHeroScene(gw::Scene& scene, std::vector<std::string>& problems);

} // namespace game
