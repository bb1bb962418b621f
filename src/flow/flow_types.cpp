#include "game/game_types.hpp"

#include "flow/GameManager.hpp"
#include "flow/pauseInGame.hpp"
#include "platform/scenefile/scene_loader.hpp"

namespace gw {

void registerFlowTypes() {
    GameManager::staticType();
    pauseInGame::staticType();
    static const bool checked = (SceneLoader::addContractCheck(&GameManager::checkScene), true);
    (void)checked;
}

} // namespace gw
