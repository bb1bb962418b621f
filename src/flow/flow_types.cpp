#include "game/game_types.hpp"

#include "flow/GameManager.hpp"
#include "flow/pauseInGame.hpp"
#include "platform/scenefile/scene_loader.hpp"

namespace gw {

void registerFlowTypes() {
    GameManager::staticType();
    pauseInGame::staticType();
    SceneLoader::registerContractCheck("GameManager", &GameManager::checkScene);
}

} // namespace gw
