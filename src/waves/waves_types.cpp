#include "game/game_types.hpp"

#include "platform/scenefile/scene_loader.hpp"
#include "waves/spawnEnemys.hpp"

namespace gw {

void registerWavesTypes() {
    spawnEnemys::staticType();
    static const bool checked = (SceneLoader::addContractCheck(&spawnEnemys::checkScene), true);
    (void)checked;
}

} // namespace gw
