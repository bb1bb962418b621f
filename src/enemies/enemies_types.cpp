/*
 * Calls both components' staticType() for its effect, dropping the result, then gives SceneLoader
 * each one's checkScene under the component's name.
 */
#include "enemies/enemies_types.hpp"

#include "enemies/enemyAttribute.hpp"
#include "enemies/enemyMotion.hpp"
#include "platform/scenefile/scene_loader.hpp"

namespace game {

void registerEnemiesTypes() {
    enemyAttribute::staticType();
    enemyMotion::staticType();
    gw::SceneLoader::registerContractCheck("enemyAttribute", &enemyAttribute::checkScene);
    gw::SceneLoader::registerContractCheck("enemyMotion", &enemyMotion::checkScene);
}

} // namespace game
