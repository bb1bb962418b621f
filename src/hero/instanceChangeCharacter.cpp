/*
 * Puts the chosen hero into the scene when its selection object is tapped. While no hero has been
 * counted, a tap clones the template at once at the spawn point. A later tap records where the
 * active hero stands and schedules timeInstance, which half a second later destroys that hero and
 * clones the new one at the recorded point. The spawn record carries the count and the point
 * between these steps, and ControlActiveCharacter holds the reference to the active hero.
 * checkScene tests beforehand the parts that the steps use without a test.
 */
#include "hero/instanceChangeCharacter.hpp"

#include "hero/changeCharacter.hpp"
#include "hero/ControlActiveCharacter.hpp"
#include "flow/GameManager.hpp"
#include "hero/checkHeroScene.hpp"
#include "hero/playerAttack.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/text_label.hpp"

namespace game {

GW_DEFINE_COMPONENT(instanceChangeCharacter)

gw::Singleton<instanceChangeCharacter> instanceChangeCharacter::instance;

namespace {
constexpr float kSwapDelay = 0.5f;
}

void instanceChangeCharacter::reflect(gw::TypeBuilder<instanceChangeCharacter>& t) {
    t.field("characterPlayer", &instanceChangeCharacter::characterPlayer)
        .field("anotherCharactersButton", &instanceChangeCharacter::anotherCharactersButton)
        .method("timeInstance", &instanceChangeCharacter::timeInstance);
}

void instanceChangeCharacter::awake() {
    _playerAttack = scene().findFirst<playerAttack>();
    if (!instance.exists()) instance = this;
}

void instanceChangeCharacter::start() { _changeCharacter = scene().findFirst<changeCharacter>(); }

void instanceChangeCharacter::showMarkers(gw::SceneObject& selection, bool shown) {
    // checkScene makes every selection object carry both markers.
    selection.child(0)->setActive(shown);
    selection.child(1)->setActive(shown);
}

void instanceChangeCharacter::writeSignHero() {
    // The sign is optional for the game manager; without one there is nothing to write.
    gw::SceneObject* sign = GameManager::instance->SignTable.get();
    // The hero's name on the sign changes at the tap, so during a swap it is ahead of the hero on
    // screen by the delay.
    if (!sign) return;
    // GameManager::checkScene makes a sign carry its hero text (child 1 of its child 0).
    sign->child(0)->child(1)->getComponent<gw::TextLabel>()->setText("HERO: " + characterPlayer->name());
}

void instanceChangeCharacter::onTap() {
    // Taps are delivered before first-frame hooks: one in the scene's first frame comes before start().
    if (!_changeCharacter.exists()) _changeCharacter = scene().findFirst<changeCharacter>();
    changeCharacter& spawn = *_changeCharacter;
    ControlActiveCharacter& control = *ControlActiveCharacter::instance;
    // The count decides here, not the reference: once a hero has been counted, a tap that finds no
    // live hero does nothing.
    if (spawn.countPlayerInScene == 0) {
        gw::SceneObject* hero = scene().clone(*characterPlayer, spawn.spawnPosition->position());
        spawn.countPlayerInScene += 1;
        control.staticPlayer = hero;
        // Tapped in the first frame of a scene that starts with a hero: this one takes the
        // starting hero's place, so the markers move here as a swap moves them.
        if (GameManager::instance->startPlayerGame.exists())
            for (const auto& other : anotherCharactersButton)
                if (gw::SceneObject* o = other.get()) showMarkers(*o, false);
        showMarkers(object(), true);
        writeSignHero();
    } else if (gw::SceneObject* hero = control.staticPlayer.get()) {
        const gw::Vec3 at = hero->position();
        // The point is taken before z is cleared: a hero at (3, 1, 2) is moved to (3, 1, 0), while
        // the new one will appear at (3, 1, 2).
        spawn.selectionPointPosition = at;
        hero->setPosition({at.x, at.y, 0});
        writeSignHero();
        // The outgoing hero stays under control during the delay and may walk on; the new one
        // still appears where the last tap found it.
        scheduleCall("timeInstance", kSwapDelay);
    }
}

void instanceChangeCharacter::timeInstance() {
    changeCharacter& spawn = *_changeCharacter;
    ControlActiveCharacter& control = *ControlActiveCharacter::instance;
    // The reference is tested again because the hero may have gone during the delay; the new hero
    // is cloned either way.
    if (gw::SceneObject* outgoing = control.staticPlayer.get()) scene().destroy(*outgoing);
    // The others are switched off before this object's own markers are switched on, so these end
    // up shown even if the list names this object too.
    for (const auto& other : anotherCharactersButton)
        if (gw::SceneObject* o = other.get()) showMarkers(*o, false);
    gw::SceneObject* hero = scene().clone(*characterPlayer, spawn.selectionPointPosition);
    spawn.countPlayerInScene += 1;
    playerAttack& button = *_playerAttack;
    // The attack state and the gauge belong to the button, not to the hero, and would otherwise
    // pass from the outgoing hero to the new one.
    button._statusAttack = statusAttack::none;
    button.gauge().setFillAmount(0);
    control.staticPlayer = hero;
    showMarkers(object(), true);
}

void instanceChangeCharacter::checkScene(gw::Scene& scene, std::vector<std::string>& problems) {
    bool hasSelection = false;
    scene.forEachObject([&](gw::SceneObject& o) {
        auto* selection = o.getComponent<instanceChangeCharacter>();
        if (!selection) return;
        hasSelection = true;
        // showMarkers reaches for child 0 and child 1 without a test, hence at least two.
        if (o.childCount() < 2) problems.push_back(o.path() + ": a selection object needs two marker children");
        if (const gw::SceneObject* hero = selection->characterPlayer.get()) {
            checkHero(*hero, problems);
        } else {
            problems.push_back(o.path() + ": instanceChangeCharacter.characterPlayer must be set");
        }
        for (std::size_t i = 0; i < selection->anotherCharactersButton.size(); ++i) {
            const gw::SceneObject* other = selection->anotherCharactersButton[i].get();
            // An empty entry is allowed, since the loops over this list skip it; one that is set
            // must carry both markers.
            if (other && other->childCount() < 2)
                problems.push_back(o.path() + ": anotherCharactersButton[" + std::to_string(i) + "] (" + other->path() +
                                   ") needs two marker children");
        }
    });
    // The spawn record, the attack component and the game manager are demanded here only on behalf
    // of selection objects, so a scene without any passes.
    if (!hasSelection) return;
    const changeCharacter* spawn = scene.findFirst<changeCharacter>();
    if (!spawn) problems.push_back("the scene has hero selection objects but no changeCharacter");
    else if (!spawn->spawnPosition.get())
        problems.push_back(spawn->object().path() + ": changeCharacter.spawnPosition must be set");
    if (!scene.findFirst<playerAttack>())
        problems.push_back("the scene has hero selection objects but no playerAttack");
    if (!scene.findFirst<GameManager>()) problems.push_back("the scene has hero selection objects but no GameManager");
}

} // namespace game
