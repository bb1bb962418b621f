#include "game/game_types.hpp"

#include "flow/GameManager.hpp"
#include "flow/SoundIcon.hpp"
#include "flow/pauseInGame.hpp"
#include "platform/scenefile/scene_loader.hpp"

using namespace game;

namespace gw {

void registerFlowTypes() {
    GameManager::staticType();
    pauseInGame::staticType();
    SoundIcon::staticType();
    SceneLoader::registerContractCheck("GameManager", &GameManager::checkScene);
}

} // namespace gw
