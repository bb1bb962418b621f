#include "hero/changeGroundPlayer.hpp"

#include "enemies/required.hpp"
#include "hero/ControlActiveCharacter.hpp"
#include "hero/playerAttribute.hpp"
#include "platform/physics/body2d.hpp"

GW_DEFINE_COMPONENT(changeGroundPlayer)

namespace {
constexpr float kGroundGravityScale = 20.0f;
constexpr float kStairsGravityScale = 0.0f;
constexpr float kStairsSpeedFactor = 1.3f; // as a 32-bit float: 1.29999995
constexpr float kSetUpDelay = 0.05f;

bool isStairs(const gw::SceneObject& o) { return o.tag() == "Steps" || o.tag() == "StepsAndTrigger"; }
} // namespace

void changeGroundPlayer::reflect(gw::TypeBuilder<changeGroundPlayer>& t) {
    t.method("TimeChangeCollider", &changeGroundPlayer::TimeChangeCollider).state("isSpeed", &changeGroundPlayer::isSpeed);
}

void changeGroundPlayer::start() { scheduleCall("TimeChangeCollider", kSetUpDelay); }

void changeGroundPlayer::TimeChangeCollider() {
    ControlActiveCharacter& control = *ControlActiveCharacter::instance;
    auto& body = required(getComponent<gw::Body2D>(), object(), "Body2D");
    if (control.statusGround) {
        body.setGravityScale(kGroundGravityScale);
        auto& attr = required(getComponent<playerAttribute>(), object(), "playerAttribute");
        attr.speed = attr.normalSpeed;
    }
    if (!control.statusGround) body.setGravityScale(kStairsGravityScale);
}

// Three settings, each replacing the last: the body ends with only its rotation frozen.
void changeGroundPlayer::freeBothAxes() {
    auto& body = required(getComponent<gw::Body2D>(), object(), "Body2D");
    body.setConstraints(gw::kFreezePositionY);
    body.setConstraints(gw::kFreezePositionX);
    body.setConstraints(gw::kFreezeRotation);
}

void changeGroundPlayer::onTriggerStay(gw::SceneObject& other) {
    if (!isStairs(other)) return;
    freeBothAxes();
    if (!isSpeed) {
        required(getComponent<playerAttribute>(), object(), "playerAttribute").speed *= kStairsSpeedFactor;
        isSpeed = true;
    }
    ControlActiveCharacter::instance->statusGround = false;
    required(getComponent<gw::Body2D>(), object(), "Body2D").setGravityScale(kStairsGravityScale);
}

void changeGroundPlayer::onTriggerExit(gw::SceneObject&) {
    freeBothAxes();
    if (isSpeed) {
        required(getComponent<playerAttribute>(), object(), "playerAttribute").speed /= kStairsSpeedFactor;
        isSpeed = false;
    }
    required(getComponent<gw::Body2D>(), object(), "Body2D").setGravityScale(kGroundGravityScale);
    ControlActiveCharacter::instance->statusGround = true;
}
