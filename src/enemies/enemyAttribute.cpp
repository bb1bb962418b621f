#include "enemies/enemyAttribute.hpp"

#include "enemies/enemyMotion.hpp"
#include "game/common/forEachSceneItem.hpp"
#include "flow/GameManager.hpp"
#include "feedback/killTally.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/ui/fill_image.hpp"

#include <cassert>

namespace game {

GW_DEFINE_COMPONENT(enemyAttribute)

namespace {
const gw::TextKey kEnemyTag{"Enemy"};
const gw::TextKey kWorldCanvas{"WorldCanvas"};
constexpr std::size_t kSoundEnemyDeath = 3;
constexpr float kDeadGravityScale = 10.0f;
constexpr float kRemovalDelay = 1.0f;

bool placedAtNaN(const gw::SceneObject& o) {
    const gw::Vec3 p = o.localPosition(), r = o.rotation();
    return !(p == p && r == r);
}
} // namespace

void enemyAttribute::reflect(gw::TypeBuilder<enemyAttribute>& t) {
    t.field("Health", &enemyAttribute::Health)
        .field("maxHealth", &enemyAttribute::maxHealth)
        .field("healthBar", &enemyAttribute::healthBar)
        .field("worldCanvas", &enemyAttribute::worldCanvas)
        .field("dinamicHealthBar", &enemyAttribute::dinamicHealthBar)
        .field("_randomChangeTypeMin", &enemyAttribute::_randomChangeTypeMin)
        .field("_randomChangeTypeMax", &enemyAttribute::_randomChangeTypeMax)
        .field("isTriggersEnemy", &enemyAttribute::isTriggersEnemy)
        .field("countISTriggersEnemy", &enemyAttribute::countISTriggersEnemy)
        .field("massAttack", &enemyAttribute::massAttack)
        .method("Died", &enemyAttribute::Died)
        .state("isPlaySoundDied", &enemyAttribute::isPlaySoundDied)
        .state("isDiedStartInvoke", &enemyAttribute::isDiedStartInvoke);
}

void enemyAttribute::start() {
    worldCanvas = scene().find(kWorldCanvas);
    instanceHealthBar();
}

void enemyAttribute::instanceHealthBar() {
    gw::SceneObject& anchor = *object().child(0);
    gw::SceneObject* bar = scene().clone(*healthBar, anchor.position());
    bar->setParent(&anchor);
    dinamicHealthBar = bar;
    barRidesAnchor_ = false; // looked at on the next frame
}

void enemyAttribute::update() {
    if (Health > maxHealth) Health = maxHealth;

    if (Health <= 0) {
        // Only a dead enemy's frames reach its body and animator (checkScene makes every enemy
        // carry both): looked up then, not kept by every enemy.
        gw::Body2D* body = getComponent<gw::Body2D>();
        gw::Animator* anim = getComponent<gw::Animator>();
        assert(body && anim);
        body->setGravityScale(kDeadGravityScale);
        if (!isPlaySoundDied) {
            GameManager::instance->playSound(kSoundEnemyDeath);
            isPlaySoundDied = true;
        }
        anim->play("Dead");
        // A hit may have left the bar under the world canvas; from here on it goes with the enemy.
        if (gw::SceneObject* bar = dinamicHealthBar.get()) bar->setParent(&object());
        if (!isDiedStartInvoke) {
            if (killTally::instance.exists())
                if (const auto* motion = getComponent<enemyMotion>()) killTally::instance->count(motion->_typeEnemy);
            gw::Engine& e = engine();
            if (e.trace().wants("death")) {
                // The kind lets trace readers count kills by kind without the templates.
                const std::string described = object().describe();
                if (const auto* motion = getComponent<enemyMotion>())
                    e.trace().emit(
                        "death",
                        {{"object", described},
                         {"kind",
                          gw::EnumNames<typeEnemy>::names()[static_cast<std::size_t>(motion->_typeEnemy) & 3]}});
                else e.trace().emit("death", {{"object", described}});
            }
            // The first removal call to come due destroys the enemy and later ones would find it
            // gone, so one call made on the first dead frame removes it at the same moment as a
            // call made on every dead frame would, without piling calls up while time is frozen.
            scheduleCall("Died", kRemovalDelay);
        }
        isDiedStartInvoke = true;
        body->setVelocity({0, 0});
    }

    const float fill = Health / maxHealth;
    // A NaN place is unequal to itself, so the bar's would be written every frame.
    if (barRidesAnchor_ && reparentsSeen_ == gw::SceneObject::reparents() && !placedAtNaN(object())) {
        if (fill == shownFill_) return;
    } else if (gw::SceneObject* bar = dinamicHealthBar.get()) {
        gw::SceneObject& anchorObject = *object().child(0);
        const gw::Vec3 anchor = anchorObject.position();
        if (bar->position() != anchor) bar->setPosition(anchor);
        barRidesAnchor_ = bar->parent() == &anchorObject && bar->localPosition() == gw::Vec3{} &&
                          bar->rotation() == gw::Vec3{} && anchor == anchor;
        reparentsSeen_ = gw::SceneObject::reparents();
    }
    if (!(fill == shownFill_)) {
        if (gw::SceneObject* bar = dinamicHealthBar.get()) {
            bar->child(0)->getComponent<gw::FillImage>()->setFillAmount(fill);
            shownFill_ = fill;
        }
    }
}

void enemyAttribute::onTriggerEnter(gw::SceneObject& other) {
    if (!other.hasTag(kEnemyTag)) return;
    if (!isTriggersEnemy && countISTriggersEnemy < 4) {
        isTriggersEnemy = true;
        ++countISTriggersEnemy;
    }
}

void enemyAttribute::onTriggerExit(gw::SceneObject& other) {
    if (!other.hasTag(kEnemyTag)) return;
    if (isTriggersEnemy && countISTriggersEnemy > 1) {
        isTriggersEnemy = false;
        --countISTriggersEnemy;
    }
}

void enemyAttribute::Died() { scene().destroy(object()); }

// A hit moves the bar under the world canvas; an enemy removed before it is brought back (one
// that fell into the grave below the world, or walked off its end) takes it along all the same.
void enemyAttribute::onDestroy() {
    if (gw::SceneObject* bar = dinamicHealthBar.get(); bar && !bar->destroyPending()) scene().destroy(*bar);
}

void enemyAttribute::checkScene(gw::Scene& scene, std::vector<std::string>& problems) {
    bool hasEnemies = false;
    forEachSceneItem(scene, [&](gw::SceneObject& o) {
        auto* attr = o.getComponent<enemyAttribute>();
        if (!attr && !o.getComponent<enemyMotion>() && o.tag() != "Enemy") return;
        hasEnemies = true;
        auto need = [&](bool ok, const char* what) {
            if (!ok) problems.push_back(o.path() + ": an enemy needs " + what);
        };
        need(attr != nullptr, "an enemyAttribute");
        need(o.getComponent<enemyMotion>() != nullptr, "an enemyMotion");
        need(o.getComponent<gw::Body2D>() != nullptr, "a Body2D");
        need(o.getComponent<gw::Animator>() != nullptr, "an Animator");
        need(o.child(0) != nullptr, "a child 0 (the health-bar anchor)");
        if (!attr) return;
        const gw::SceneObject* bar = attr->healthBar.get();
        need(bar != nullptr, "enemyAttribute.healthBar set");
        if (bar)
            need(bar->child(0) && bar->child(0)->getComponent<gw::FillImage>(),
                 "a healthBar whose child 0 has a FillImage");
    });
    if (!hasEnemies) return;
    bool hasCanvas = false;
    scene.forEachObject([&](gw::SceneObject& o) { hasCanvas = hasCanvas || o.name() == "WorldCanvas"; });
    if (!hasCanvas) problems.push_back("the scene has enemies but no object named \"WorldCanvas\"");
}

} // namespace game
