#include "enemies/enemyMotion.hpp"

#include "enemies/enemyAttribute.hpp"
#include "game/common/forEachSceneItem.hpp"
#include "flow/GameManager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/physics/box_shape2d.hpp"
#include "platform/random/random.hpp"

#include <cassert>
#include <cmath>

namespace game {

GW_DEFINE_COMPONENT(enemyMotion)

namespace {
const gw::TextKey kStepsAndTrigger{"StepsAndTrigger"};
const gw::TextKey kTombStone{"TombStone"};
const gw::TextKey kGraveFall{"fallingToTheGrave"};
constexpr float kStartDelayMin = 0.1f;
constexpr float kStartDelayMax = 2.0f;
constexpr float kStairWalkPerWidth = 20.0f;
constexpr float kGraveGravityScale = 1.0f;
// Far outside the graveyard (about 120 units either way) and far inside what physics computes
// with. Late in an endless game an enemy walks millions of units a frame (its speed grows by half
// a per cent a wave): it stops at the edge, where the next frame removes it, and the game goes on.
constexpr float kWorldEdge = 10000.0f;

float withinWorld(float v) {
    if (!(v > -kWorldEdge)) return -kWorldEdge; // NaN too
    return v < kWorldEdge ? v : kWorldEdge;
}

// Height added once to the enemy's placed y in start(): a punk placed at y 2 starts at 3.5, while
// a boy keeps his y.
float kindOffset(typeEnemy kind) {
    switch (kind) {
    case typeEnemy::girl: return 0.5f;
    case typeEnemy::punk: return 1.5f;
    case typeEnemy::frightened: return 1.0f;
    case typeEnemy::boy: break;
    }
    return 0.0f;
}
} // namespace

// start() schedules timeStartRun by its registered name, so the string here and the one there must
// stay the same.
void enemyMotion::reflect(gw::TypeBuilder<enemyMotion>& t) {
    t.field("run", &enemyMotion::run)
        .field("startWave", &enemyMotion::startWave)
        .field("_typeEnemy", &enemyMotion::_typeEnemy)
        .field("speed", &enemyMotion::speed)
        .method("timeStartRun", &enemyMotion::timeStartRun)
        .state("isStartRun", &enemyMotion::isStartRun)
        .state("isTrack", &enemyMotion::isTrack)
        .state("ISstartRun", &enemyMotion::ISstartRun)
        .state("isStartSteps", &enemyMotion::isStartSteps)
        .state("sizetX", &enemyMotion::sizetX)
        .state("posX", &enemyMotion::posX)
        .state("distX", &enemyMotion::distX)
        .state("directionSteps", &enemyMotion::directionSteps);
}

void enemyMotion::awake() {
    attr_ = getComponent<enemyAttribute>();
    anim_ = getComponent<gw::Animator>();
    body_ = getComponent<gw::Body2D>();
    assert(attr_ && anim_ && body_);
}

void enemyMotion::start() {
    const float delay = gw::Random::range(kStartDelayMin, kStartDelayMax);
    isStartRun = delay;
    scheduleCall("timeStartRun", delay);
    if (_typeEnemy != typeEnemy::boy) {
        gw::Vec3 p = object().position();
        p.y += kindOffset(_typeEnemy);
        object().setPosition(p);
    }
}

void enemyMotion::timeStartRun() { ISstartRun = true; }

void enemyMotion::update() {
    const gw::Vec3 at = object().position();
    if (!(std::fabs(at.x) < kWorldEdge && std::fabs(at.y) < kWorldEdge)) {
        scene().destroy(object()); // its health bar goes with it (enemyAttribute::onDestroy)
        return;
    }
    // Exactly 1: a slowed game (0.5) freezes the enemies as a stopped one does.
    if (engine().time().timeScale() != 1.0f) return;
    if (attr_->Health <= 0 || startWave) return;

    const float s = directionSteps >= 0 ? 1.0f : -1.0f;
    const float step = s * speed * engine().time().deltaTime();
    gw::SceneObject& self = object();

    if (ISstartRun && run) {
        const gw::Vec3 p = self.position();
        self.setPosition({withinWorld(p.x - step), p.y, 0});
        anim_->play("Run");
    }
    if (isStartSteps) {
        ISstartRun = false;
        run = false;
        const gw::Vec3 p = self.position();
        if (p.x > distX) {
            self.setPosition({withinWorld(p.x - step), p.y, 0});
            anim_->play("Run");
        } else {
            self.setPosition({p.x, withinWorld(p.y - step), 0});
        }
    }
}

void enemyMotion::onTriggerEnter(gw::SceneObject& other) {
    if (other.hasTag(kStepsAndTrigger)) {
        sizetX = other.getComponent<gw::BoxShape2D>()->size().x * kStairWalkPerWidth;
        isStartSteps = true;
        posX = object().position().x;
        distX = object().position().x - sizetX;
    }
    if (other.hasName(kTombStone)) {
        GameManager& gm = *GameManager::instance;
        gm.PlayerHealth = gw::saturatingAdd(gm.PlayerHealth, -1);
        // The "health" trace event is written by changeHealth, called below.
        gw::SceneObject* anchor = object().child(0);
        // Dead or alive the enemy costs the point; its bar goes with child 0 when that is destroyed.
        if (gw::SceneObject* bar = attr_->dinamicHealthBar.get()) bar->setParent(anchor);
        gm.changeHealth();
        if (anchor) scene().destroy(*anchor);
        scene().destroy(object());
    }
    if (other.hasName(kGraveFall)) {
        isTrack = true;
        run = false;
        body_->setGravityScale(kGraveGravityScale);
        anim_->play("fallingToTheGrave");
    }
}

// onTriggerEnter() uses the stair's BoxShape2D and GameManager::instance without testing them, so
// both are demanded of the scene here.
void enemyMotion::checkScene(gw::Scene& scene, std::vector<std::string>& problems) {
    bool hasEnemies = false;
    forEachSceneItem(scene, [&](gw::SceneObject& o) {
        if (o.getComponent<enemyMotion>()) hasEnemies = true;
        if (o.tag() == "StepsAndTrigger" && !o.getComponent<gw::BoxShape2D>())
            problems.push_back(o.path() + ": a \"StepsAndTrigger\" object needs a BoxShape2D");
    });
    if (hasEnemies && !scene.findFirst<GameManager>()) problems.push_back("the scene has enemies but no GameManager");
}

} // namespace game
