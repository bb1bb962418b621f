/*
 * Each staticType() call makes its component known by name; the scene check is then tied to the
 * name "GameManager".
 */
#include "flow/flow_types.hpp"

#include "flow/SoundIcon.hpp"
#include "flow/GameManager.hpp"
#include "flow/pauseInGame.hpp"
#include "platform/scenefile/scene_loader.hpp"

namespace game {

void registerFlowTypes() {
    GameManager::staticType();
    pauseInGame::staticType();
    SoundIcon::staticType();
    gw::SceneLoader::registerContractCheck("GameManager", &GameManager::checkScene);
}

} // namespace game
