/*
 * Collects, as lines of text, what the heroes of a scene lack, so that the hero behaviours can use
 * those parts without a test. checkHeroScene walks every template and object, hands each hero to
 * checkHero and notes whether heroes are used at all; the controller is looked for after the walk.
 * Problems are appended and the checks go on, so one run can report several.
 */
#include "hero/checkHeroScene.hpp"

#include "hero/ControlActiveCharacter.hpp"
#include "game/common/forEachSceneItem.hpp"
#include "hero/playerAttribute.hpp"
#include "hero/cellScene.hpp"
#include "hero/changeGroundPlayer.hpp"
#include "hero/defaultAttackWarrior.hpp"
#include "hero/playerAttack.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/body2d.hpp"

namespace game {

void checkHero(const gw::SceneObject& hero, std::vector<std::string>& problems) {
    auto need = [&](bool ok, const char* what) {
        if (!ok) problems.push_back(hero.path() + ": a hero needs " + what);
    };
    const auto* attr = hero.getComponent<playerAttribute>();
    need(attr != nullptr, "a playerAttribute");
    need(hero.getComponent<gw::Body2D>() != nullptr, "a Body2D");
    need(hero.getComponent<changeGroundPlayer>() != nullptr, "a changeGroundPlayer");
    need(hero.getComponent<gw::Animator>() != nullptr, "an Animator");
    const gw::SceneObject* first = hero.child(0);
    need(first != nullptr, "a child 0 (projectile anchor or hit zone)");
    // Asked only when both the record and the child exist: a missing one is already reported above
    // and must not be read through null.
    if (attr && first && attr->_classCharacter == classCharacter::Warrior)
        need(first->getComponent<defaultAttackWarrior>() != nullptr, "(as a warrior) defaultAttackWarrior on child 0");
}

void checkHeroScene(gw::Scene& scene, std::vector<std::string>& problems) {
    bool usesHeroes = false;
    forEachSceneItem(scene, [&](gw::SceneObject& o) {
        // A hero record anywhere makes a hero (the behaviours trust every hero's parts); so does
        // stairs handling on a root. A hero's own children are checked with it.
        const bool stairs = o.getComponent<changeGroundPlayer>() != nullptr;
        // A root with stairs handling but no record still goes to checkHero, which reports the
        // missing record along with any other missing part; a child in the same state gets the
        // single line below.
        if (o.getComponent<playerAttribute>() || (stairs && o.parent() == nullptr)) {
            usesHeroes = true;
            checkHero(o, problems);
        } else if (stairs) {
            problems.push_back(o.path() + ": changeGroundPlayer needs a playerAttribute on its object");
        } else if (o.tag() == "Player") {
            // The controller takes the first "Player" object as the active hero.
            problems.push_back(o.path() + ": a \"Player\" object needs a playerAttribute");
        }
        // This component counts as use of heroes too, so a scene that has it but no hero yet still
        // needs the controller.
        if (o.getComponent<playerAttack>()) usesHeroes = true;
        if (o.tag() == "cell" && !o.getComponent<cellScene>())
            problems.push_back(o.path() + ": a \"cell\" object needs a cellScene");
    });
    // Asked once, after the walk, because any item may have set usesHeroes and the controller is
    // needed once per scene, not once per hero.
    if (usesHeroes && !scene.findFirst<ControlActiveCharacter>())
        problems.push_back("the scene has heroes but no ControlActiveCharacter");
}

} // namespace game
