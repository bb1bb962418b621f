#include "game/game_types.hpp"

#include "platform/scenefile/scene_loader.hpp"
#include "waves/spawnEnemys.hpp"

using namespace game;

namespace gw {

void registerWavesTypes() {
    spawnEnemys::staticType();
    SceneLoader::registerContractCheck("spawnEnemys", &spawnEnemys::checkScene);
}

} // namespace gw
