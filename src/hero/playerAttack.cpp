#include "hero/playerAttack.hpp"

#include "hero/ControlActiveCharacter.hpp"
#include "enemies/enemyAttribute.hpp"
#include "flow/GameManager.hpp"
#include "enemies/hitEnemy.hpp"
#include "hero/playerAttribute.hpp"
#include "hero/arrowAndMageDefault.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/ui/fill_image.hpp"

#include <cassert>
#include <cmath>

namespace game {

GW_DEFINE_COMPONENT(playerAttack)

namespace {
const gw::TextKey kEnemyTag{"Enemy"};
constexpr std::size_t kSoundArrow = 0;
constexpr std::size_t kSoundWarrior = 1;
constexpr std::size_t kSoundMage = 2;
constexpr float kHoldThreshold = 1.0f;
// Float sums of frame times fall a little short of the period they make (30 frames of 1/60 s sum
// to just under 0.5): a timer counts as reached within this, far below any frame.
constexpr float kSumSlack = 1e-4f;
constexpr float kAfterTickArcherWarrior = 0.5f;
constexpr float kAfterTickMage = 0.3f;
constexpr float kMageCastDelay = 0.4f;
constexpr float kHitZoneTime = 0.5f;
constexpr float kWarriorReach = 10.0f;

bool running(gw::Engine& e) { return e.time().timeScale() == 1.0f; }
} // namespace

void playerAttack::reflect(gw::TypeBuilder<playerAttack>& t) {
    t.field("arrowObj", &playerAttack::arrowObj)
        .field("magicDefObj", &playerAttack::magicDefObj)
        .field("isPointed", &playerAttack::isPointed)
        .field("_statusAttack", &playerAttack::_statusAttack)
        .field("enemys", &playerAttack::enemys)
        .method("Attack", &playerAttack::Attack)
        .method("timeAtatckInstanceSkillMage", &playerAttack::timeAtatckInstanceSkillMage)
        .method("timeAttackWarrior", &playerAttack::timeAttackWarrior)
        .state("timerChange", &playerAttack::timerChange)
        .state("enemy", &playerAttack::enemy);
}

void playerAttack::awake() {
    gauge_ = getComponent<gw::FillImage>();
    assert(gauge_);
}

// Every hero is checked at load (checkHeroScene), so the active one's parts are trusted here; the
// active hero itself is read at each use, as a swap replaces it.
void playerAttack::update() {
    const float dt = engine().time().deltaTime();
    gw::SceneObject* hero = ControlActiveCharacter::activeHero();
    if (!hero) return;
    auto& attr = *hero->getComponent<playerAttribute>();
    gw::FillImage& gauge = *gauge_;
    if (attr.attack) gauge.setFillAmount(gauge.fillAmount() + (1 / attr.timeAttack) * dt);
    // The fill image clamps at 1; a sum short of it by float error is full as well.
    if (gauge.fillAmount() >= 1.0f - kSumSlack / attr.timeAttack) {
        attr.attack = false;
        gauge.setFillAmount(0);
    }

    if (!running(engine())) return;
    // A held button runs its timer whatever stopped it meanwhile: a press made while time stood
    // still, a swap (which resets the button), a second finger's tap.
    if (hold_.held()) _statusAttack = statusAttack::timerChangeMoreAttack;
    if (_statusAttack != statusAttack::timerChangeMoreAttack) return;
    timerChange += dt;
    // Set back rather than reduced by 1: ticks come at least 0.5 s (0.7 s for the mage) apart.
    if (timerChange >= kHoldThreshold - kSumSlack) {
        timerChange = attr._classCharacter == classCharacter::Mage ? kAfterTickMage : kAfterTickArcherWarrior;
        timer();
        isPointed = true;
    }
}

void playerAttack::onPointerDown() {
    hold_.press(engine().input().hookPointer());
    if (running(engine())) _statusAttack = statusAttack::timerChangeMoreAttack;
}

// Any release ends the hold, also one off the button that makes no tap (no Attack to stop the
// timer): the timer would otherwise fire on for the rest of the game. A second finger still on
// the button keeps it held.
void playerAttack::onPointerUp() {
    hold_.release(engine().input().hookPointer());
    if (hold_.held()) return;
    isPointed = false;
    if (_statusAttack == statusAttack::timerChangeMoreAttack) _statusAttack = statusAttack::isAttackOne;
}

void playerAttack::shoot(const gw::SceneObject& projectile, gw::SceneObject& hero) {
    gw::SceneObject* shot = scene().clone(projectile, hero.child(0)->position());
    const bool flip = hero.getComponent<playerAttribute>()->flip;
    shot->setRotation({0, flip ? 180.0f : 0.0f, 0});
}

void playerAttack::timer() {
    if (!running(engine()) || !isPointed) return;
    gw::SceneObject& hero = *ControlActiveCharacter::activeHero();
    auto& attr = *hero.getComponent<playerAttribute>();
    auto& anim = *hero.getComponent<gw::Animator>();
    switch (attr._classCharacter) {
    case classCharacter::Archer:
    case classCharacter::Mage: {
        // A hold-repeat cast leaves at once, unlike the mage's delayed press.
        const bool mage = attr._classCharacter == classCharacter::Mage;
        GameManager::instance->playSound(mage ? kSoundMage : kSoundArrow);
        attr.attack = true;
        shoot(mage ? *magicDefObj : *arrowObj, hero);
        anim.play("Attack");
        break;
    }
    case classCharacter::Warrior:
        attr.attack = true;
        anim.setTrigger("Attack");
        openHitZone(*hero.child(0));
        scheduleCall("timeAttackWarrior", kHitZoneTime);
        GameManager::instance->playSound(kSoundWarrior);
        break;
    }
}

void playerAttack::Attack() {
    gw::SceneObject* hero = ControlActiveCharacter::activeHero();
    if (!running(engine()) || !hero) return;
    // Stops a running hold timer even when the gauge refuses the attack below.
    _statusAttack = statusAttack::isAttackOne;
    if (gauge_->fillAmount() != 0.0f) return;

    auto& attr = *hero->getComponent<playerAttribute>();
    auto& anim = *hero->getComponent<gw::Animator>();
    attr.attack = true;
    switch (attr._classCharacter) {
    case classCharacter::Archer:
        anim.setTrigger("Attack");
        GameManager::instance->playSound(kSoundArrow);
        shoot(*arrowObj, *hero);
        break;
    case classCharacter::Mage:
        anim.setTrigger("Attack");
        scheduleCall("timeAtatckInstanceSkillMage", kMageCastDelay);
        break;
    case classCharacter::Warrior: {
        GameManager::instance->playSound(kSoundWarrior);
        anim.setTrigger("Attack");
        const std::vector<gw::SceneObject*> found = scene().findAllWithTag(kEnemyTag);
        enemys.assign(found.begin(), found.end());
        // Each hit narrows the reach to its distance: later enemies count only when strictly closer.
        float reach = kWarriorReach;
        for (gw::SceneObject* o : found) {
            const gw::Vec3 a = o->position();
            const gw::Vec3 b = hero->position();
            const float dx = a.x - b.x;
            const float dy = a.y - b.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (distance < reach && o->getComponent<enemyAttribute>()->Health > 0) {
                enemy = o;
                engine().log().diagnostic(o->name());
                hitEnemy(*o);
                reach = distance;
            }
        }
        break;
    }
    }
}

void playerAttack::timeAtatckInstanceSkillMage() {
    GameManager::instance->playSound(kSoundMage);
    // The bolt leaves by the facing the hero has now, 0.4 s after the press.
    if (gw::SceneObject* hero = ControlActiveCharacter::activeHero()) shoot(*magicDefObj, *hero);
}

// A strike's switch-off is due in the same frame as the next strike of a hold (both come every
// half second), and runs after it: each switch-off closes only the zone its own strike opened,
// so the latest strike keeps its zone for its whole half second (or until its hit).
void playerAttack::openHitZone(gw::SceneObject& zone) {
    ++openStrikes;
    // A zone still open from the strike before is a new swing: closed and opened again, its
    // contacts begin anew and its touch count starts from 0.
    zone.setActive(false);
    zone.setActive(true);
}

void playerAttack::timeAttackWarrior() {
    if (openStrikes > 0 && --openStrikes > 0) return;
    // Child 0 is the warrior's hit zone.
    if (gw::SceneObject* hero = ControlActiveCharacter::activeHero()) hero->child(0)->setActive(false);
}

void playerAttack::checkScene(gw::Scene& scene, std::vector<std::string>& problems) {
    scene.forEachObject([&](gw::SceneObject& o) {
        auto* button = o.getComponent<playerAttack>();
        if (!button) return;
        if (!o.getComponent<gw::FillImage>())
            problems.push_back(o.path() + ": playerAttack needs a FillImage on its object (the charge gauge)");
        auto projectile = [&](const gw::Ref<gw::SceneObject>& ref, const char* field) {
            const gw::SceneObject* p = ref.get();
            if (!p) {
                problems.push_back(o.path() + ": playerAttack." + field + " must be set");
            } else if (!p->getComponent<arrowAndMageDefault>() || !p->getComponent<gw::Body2D>()) {
                problems.push_back(o.path() + ": playerAttack." + field + " (" + p->path() +
                                   ") needs arrowAndMageDefault and a Body2D");
            }
        };
        projectile(button->arrowObj, "arrowObj");
        projectile(button->magicDefObj, "magicDefObj");
    });
}

} // namespace game
