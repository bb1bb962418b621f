#pragma once
// Walking every template and every live object of a scene, for the game's scene-contract checks.

#include <functional>

namespace gw {
class Scene;
class SceneObject;
} // namespace gw

namespace game {

/// Visits every template (with its children), then every live object, active or not.
void forEachSceneItem(gw::Scene& scene, const std::function<void(gw::SceneObject&)>& visit);

} // namespace game
