#include "enemies/enemies_types.hpp"

#include "game/game_types.hpp"

#include "enemies/enemyAttribute.hpp"
#include "enemies/enemyMotion.hpp"
#include "platform/scenefile/scene_loader.hpp"

namespace gw {

void registerEnemiesTypes() {
    enemyAttribute::staticType();
    enemyMotion::staticType();
    // Registration may run more than once per process (tests); the checks go in once.
    static const bool checksAdded = (addEnemiesContractChecks(), true);
    (void)checksAdded;
}

void addEnemiesContractChecks() {
    SceneLoader::addContractCheck(&enemyAttribute::checkScene);
    SceneLoader::addContractCheck(&enemyMotion::checkScene);
}

} // namespace gw
