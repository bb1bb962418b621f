/*
 * Fetches the director's static type and hands its scene check to the scene loader.
 */
#include "waves/waves_types.hpp"

#include "platform/scenefile/scene_loader.hpp"
#include "waves/spawnEnemys.hpp"

namespace game {

void registerWavesTypes() {
    spawnEnemys::staticType();
    gw::SceneLoader::registerContractCheck("spawnEnemys", &spawnEnemys::checkScene);
}

} // namespace game
