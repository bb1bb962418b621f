#include "hero/hero_types.hpp"

#include "game/game_types.hpp"

#include "hero/ControlActiveCharacter.hpp"
#include "hero/arrowAndMageDefault.hpp"
#include "hero/cellScene.hpp"
#include "hero/changeCharacter.hpp"
#include "hero/changeGroundPlayer.hpp"
#include "hero/checkHeroScene.hpp"
#include "hero/defaultAttackWarrior.hpp"
#include "hero/instanceChangeCharacter.hpp"
#include "hero/playerAttack.hpp"
#include "hero/playerAttribute.hpp"
#include "platform/scenefile/scene_loader.hpp"

namespace gw {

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
    // Registration may run more than once per process (tests); the checks go in once.
    static const bool checksAdded = (addHeroContractChecks(), true);
    (void)checksAdded;
}

void addHeroContractChecks() {
    SceneLoader::addContractCheck(&checkHeroScene);
    SceneLoader::addContractCheck(&playerAttack::checkScene);
    SceneLoader::addContractCheck(&instanceChangeCharacter::checkScene);
}

} // namespace gw
