#include "game/game_types.hpp"

#include "enemies/enemyAttribute.hpp"
#include "enemies/enemyMotion.hpp"
#include "platform/scenefile/scene_loader.hpp"

using namespace game;

namespace gw {

void registerEnemiesTypes() {
    enemyAttribute::staticType();
    enemyMotion::staticType();
    SceneLoader::registerContractCheck("enemyAttribute", &enemyAttribute::checkScene);
    SceneLoader::registerContractCheck("enemyMotion", &enemyMotion::checkScene);
}

} // namespace gw
