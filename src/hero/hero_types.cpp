/*
 * Makes the hero component types known by calling staticType on each, then hands the scene loader
 * three named contract checks. Both steps must come before a scene that uses these types is
 * loaded. A new component type of this folder needs its own line here to be found by name.
 */
#include "hero/hero_types.hpp"

#include "hero/changeCharacter.hpp"
#include "hero/ControlActiveCharacter.hpp"
#include "hero/playerAttribute.hpp"
#include "hero/arrowAndMageDefault.hpp"
#include "hero/cellScene.hpp"
#include "hero/changeGroundPlayer.hpp"
#include "hero/checkHeroScene.hpp"
#include "hero/defaultAttackWarrior.hpp"
#include "hero/instanceChangeCharacter.hpp"
#include "hero/playerAttack.hpp"
#include "platform/scenefile/scene_loader.hpp"

namespace game {

void registerHeroTypes() {
    playerAttribute::staticType();
    ControlActiveCharacter::staticType();
    changeCharacter::staticType();
    changeGroundPlayer::staticType();
    playerAttack::staticType();
    arrowAndMageDefault::staticType();
    defaultAttackWarrior::staticType();
    cellScene::staticType();
    instanceChangeCharacter::staticType();
    // Nothing is checked at this point: the loader gets the functions' addresses, and
    // checkHeroScene later appends its findings to the list it is given.
    gw::SceneLoader::registerContractCheck("heroes", &checkHeroScene);
    gw::SceneLoader::registerContractCheck("playerAttack", &playerAttack::checkScene);
    gw::SceneLoader::registerContractCheck("instanceChangeCharacter", &instanceChangeCharacter::checkScene);
}

} // namespace game
