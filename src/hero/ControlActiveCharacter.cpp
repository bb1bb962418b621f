/*
 * Finds the active hero by its tag at creation, then turns and moves it each frame from the input
 * axes. A frame first sets facing and animation by the axes kept from the frame before, then reads
 * new axes and moves by them. Other code reads or replaces the hero through the shared instance,
 * so the reference is fetched anew in each update.
 */
#include "hero/ControlActiveCharacter.hpp"

#include "hero/playerAttribute.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/engine.hpp"

#include <string>

namespace game {

GW_DEFINE_COMPONENT(ControlActiveCharacter)

gw::Singleton<ControlActiveCharacter> ControlActiveCharacter::instance;

void ControlActiveCharacter::reflect(gw::TypeBuilder<ControlActiveCharacter>& t) {
    t.field("staticPlayer", &ControlActiveCharacter::staticPlayer)
        .field("statusGround", &ControlActiveCharacter::statusGround)
        .state("position", &ControlActiveCharacter::position);
}

gw::SceneObject* ControlActiveCharacter::activeHero() {
    ControlActiveCharacter* control = instance.get();
    return control ? control->staticPlayer.get() : nullptr;
}

void ControlActiveCharacter::awake() {
    staticPlayer = scene().findWithTag("Player");
    // The first controller to wake takes the shared slot; a later one leaves it alone while that
    // one exists.
    if (!instance.exists()) instance = this;
}

void ControlActiveCharacter::update() {
    gw::SceneObject* hero = staticPlayer.get();
    if (!hero) return;
    auto* attr = hero->getComponent<playerAttribute>();
    // With status off the hero neither turns nor moves, and position keeps the last axes read,
    // which decide the facing on the first frame after it is on again.
    if (!attr || !attr->status) return;
    // Every hero is checked at load (checkHeroScene): its animator is trusted here.
    auto& anim = *hero->getComponent<gw::Animator>();

    // The axes stored on the previous frame decide facing and animation.
    if (position.y != 0) anim.setTrigger("Run");
    if (position.x < 0) {
        hero->setRotation({0, 180, 0});
        attr->flip = true;
        anim.play("Run");
    } else if (position.x > 0) {
        hero->setRotation({0, 0, 0});
        attr->flip = false;
        anim.play("Run");
    } else if (!attr->attack) {
        anim.play("Idle");
    }

    static const std::string kHorizontal = "Horizontal";
    static const std::string kVertical = "Vertical";
    gw::Input& input = engine().input();
    position = {input.axis(kHorizontal), input.axis(kVertical), 0};

    // With speed 5 and a frame of 0.02 s, a full axis moves the hero 1 * 0.02 * 5 = 0.1 units.
    hero->setPosition(hero->position() + position * engine().time().deltaTime() * attr->speed);
}

} // namespace game
