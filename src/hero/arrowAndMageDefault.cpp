#include "hero/arrowAndMageDefault.hpp"

#include "hero/ControlActiveCharacter.hpp"
#include "enemies/enemyAttribute.hpp"
#include "flow/GameManager.hpp"
#include "enemies/hitEnemy.hpp"
#include "hero/playerAttribute.hpp"
#include "hero/cellScene.hpp"
#include "platform/core/engine.hpp"

#include <cmath>

namespace game {

GW_DEFINE_COMPONENT(arrowAndMageDefault)

namespace {
const gw::TextKey kEnemyTag{"Enemy"};
const gw::TextKey kCellTag{"cell"};
constexpr std::size_t kSoundProjectileHit = 6;
constexpr float kImpulse = 20.0f;
constexpr float kArrowLifeTime = 0.42f;
constexpr float kBoltLifeTime = 0.3f;
constexpr std::int32_t kMaxCrowdHits = 3;
constexpr std::int32_t kMinCrowdCount = 2;

// The class of the active hero now; a projectile in flight obeys each swap.
const playerAttribute* activeRecord() {
    gw::SceneObject* hero = ControlActiveCharacter::activeHero();
    return hero ? hero->getComponent<playerAttribute>() : nullptr;
}
// False without an active hero or its record, so contacts then hit nothing.
bool activeIs(classCharacter kind) {
    const playerAttribute* r = activeRecord();
    return r && r->_classCharacter == kind;
}
} // namespace

// destroyThisObj is registered by name because start schedules it by that name.
void arrowAndMageDefault::reflect(gw::TypeBuilder<arrowAndMageDefault>& t) {
    t.field("cellCount", &arrowAndMageDefault::cellCount)
        .method("destroyThisObj", &arrowAndMageDefault::destroyThisObj)
        .state("cells", &arrowAndMageDefault::cells)
        .state("countTouch", &arrowAndMageDefault::countTouch);
}

// Physics steps can come before a clone's first frame, so the body is taken at creation.
void arrowAndMageDefault::awake() { rb = getComponent<gw::Body2D>(); }

// The life is counted in the physics steps that push the projectile, from its cloning: a timer
// due at a frame let frames of 0.05 s add steps of speed (a bolt flew 23 units instead of 16).
void arrowAndMageDefault::start() {
    const std::vector<gw::SceneObject*> found = scene().findAllWithTag(kCellTag);
    cells.assign(found.begin(), found.end());
    const auto steps = [](float life) { return static_cast<int>(std::lround(life / gw::GameTime::kFixedStep)); };
    if (activeIs(classCharacter::Mage)) lifeSteps_ = steps(kBoltLifeTime);
    if (activeIs(classCharacter::Archer)) lifeSteps_ = steps(kArrowLifeTime);
}

// A hit asks for the projectile's destruction, which comes at the end of the frame: the contacts
// of that step all count (a bolt's crowd of three), later steps of a long frame none, so a shot
// hits as much at any frame time.
void arrowAndMageDefault::fixedUpdate() {
    if (spent_) return;
    if (destroyAsked_ || (lifeSteps_ >= 0 && stepsPushed_ >= lifeSteps_)) {
        endLife();
        return;
    }
    const gw::Vec3 push = object().right() * kImpulse;
    rb->addImpulse({push.x, push.y});
    ++stepsPushed_;
}

// Ends on this step: it stops where it is and touches nothing more until it goes at the frame's end.
void arrowAndMageDefault::endLife() {
    spent_ = true;
    rb->setVelocity({0, 0});
    destroyThisObj();
}

void arrowAndMageDefault::destroyThisObj() {
    destroyAsked_ = true;
    scene().destroy(object());
}

void arrowAndMageDefault::hit(gw::SceneObject& enemy) {
    hitEnemy(enemy);
    GameManager::instance->playSound(kSoundProjectileHit);
}

void arrowAndMageDefault::onTriggerEnter(gw::SceneObject& other) {
    if (spent_ || !other.hasTag(kEnemyTag)) return;
    // enemyAttribute::checkScene makes everything tagged "Enemy" carry a record.
    auto& target = *other.getComponent<enemyAttribute>();

    if (activeIs(classCharacter::Archer) && target.Health > 0) {
        // Only the first qualifying touch hits; destruction waits for the end of the frame.
        if (countTouch++ == 0) {
            destroyThisObj();
            hit(other);
        }
    }

    if (activeIs(classCharacter::Mage)) {
        if (target.isTriggersEnemy) {
            if (target.countISTriggersEnemy >= kMinCrowdCount && target.Health > 0) {
                if (++countTouch <= kMaxCrowdHits) {
                    destroyThisObj();
                    hit(other);
                }
            }
        } else if (target.Health > 0) {
            hitEnemy(other);
            currentCells();
            GameManager::instance->playSound(kSoundProjectileHit);
            destroyThisObj();
        }
    }
}

// Clears each set flag and asks for removal at each cell that has none set. The caller removes the
// bolt anyway, so the lasting effect is the cleared flags; with no cells nothing happens.
void arrowAndMageDefault::currentCells() {
    for (const auto& ref : cells) {
        gw::SceneObject* cell = ref.get();
        if (!cell) continue;
        auto* flag = cell->getComponent<cellScene>();
        if (flag && flag->isTouch) {
            flag->isTouch = false;
        } else {
            destroyThisObj();
        }
    }
}

} // namespace game
