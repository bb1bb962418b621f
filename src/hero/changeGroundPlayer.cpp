#include "hero/changeGroundPlayer.hpp"

#include "hero/ControlActiveCharacter.hpp"
#include "hero/playerAttribute.hpp"
#include "platform/physics/body2d.hpp"

#include <cassert>

namespace game {

GW_DEFINE_COMPONENT(changeGroundPlayer)

namespace {
const gw::TextKey kSteps{"Steps"};
const gw::TextKey kStepsAndTrigger{"StepsAndTrigger"};
constexpr float kGroundGravityScale = 20.0f;
constexpr float kStairsGravityScale = 0.0f;
constexpr float kStairsSpeedFactor = 1.3f; // as a 32-bit float: 1.29999995
constexpr float kSetUpDelay = 0.05f;

bool isStairs(const gw::SceneObject& o) { return o.hasTag(kSteps) || o.hasTag(kStepsAndTrigger); }
} // namespace

void changeGroundPlayer::reflect(gw::TypeBuilder<changeGroundPlayer>& t) {
    t.method("TimeChangeCollider", &changeGroundPlayer::TimeChangeCollider)
        .state("isSpeed", &changeGroundPlayer::isSpeed);
}

// Every hero is checked at load to carry both (checkHeroScene).
void changeGroundPlayer::awake() {
    body_ = getComponent<gw::Body2D>();
    attr_ = getComponent<playerAttribute>();
    assert(body_ && attr_);
}

void changeGroundPlayer::start() { scheduleCall("TimeChangeCollider", kSetUpDelay); }

void changeGroundPlayer::TimeChangeCollider() {
    ControlActiveCharacter& control = *ControlActiveCharacter::instance;
    if (control.statusGround) {
        body_->setGravityScale(kGroundGravityScale);
        attr_->speed = attr_->normalSpeed;
    }
    // Speed is left alone here, because onTriggerStay may already have multiplied it.
    if (!control.statusGround) body_->setGravityScale(kStairsGravityScale);
}

// Three settings, each replacing the last: the body ends with only its rotation frozen (where
// it is so already, what they leave is had without them).
void changeGroundPlayer::freeBothAxes() {
    if (body_->refixRotation()) return;
    body_->setConstraints(gw::kFreezePositionY);
    body_->setConstraints(gw::kFreezePositionX);
    body_->setConstraints(gw::kFreezeRotation);
}

void changeGroundPlayer::onTriggerStay(gw::SceneObject& other) {
    if (!isStairs(other)) return;
    freeBothAxes();
    if (!isSpeed) {
        attr_->speed *= kStairsSpeedFactor;
        isSpeed = true;
    }
    ControlActiveCharacter::instance->statusGround = false;
    body_->setGravityScale(kStairsGravityScale);
    // The stairs hold the hero: a fall speed gained on the ground (or in the one-step ground
    // spell any trigger's end gives) must not carry on where gravity is off and sink the climb.
    if (const gw::Vec2 v = body_->velocity(); v.y != 0) body_->setVelocity({v.x, 0});
}

// The tag is not tested, so leaving any trigger restores the ground state; if stairs are still
// touched, the next onTriggerStay sets theirs again.
void changeGroundPlayer::onTriggerExit(gw::SceneObject&) {
    freeBothAxes();
    if (isSpeed) {
        // Divides instead of assigning normalSpeed, so a change made to speed meanwhile is kept:
        // 6.5 goes back to 5, within float rounding.
        attr_->speed /= kStairsSpeedFactor;
        isSpeed = false;
    }
    body_->setGravityScale(kGroundGravityScale);
    ControlActiveCharacter::instance->statusGround = true;
}

} // namespace game
