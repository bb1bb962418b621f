#include "hero/defaultAttackWarrior.hpp"

#include "enemies/hitEnemy.hpp"
#include "platform/core/engine.hpp"

namespace game {

GW_DEFINE_COMPONENT(defaultAttackWarrior)

namespace {
const gw::TextKey kEnemyTag{"Enemy"};
} // namespace

void defaultAttackWarrior::reflect(gw::TypeBuilder<defaultAttackWarrior>& t) {
    t.state("count", &defaultAttackWarrior::count);
}

// A count kept across activations would let one first touch of a non-enemy (a stair, a cell)
// block every later strike of this hero; so every activation starts again from 0.
void defaultAttackWarrior::onEnable() { count = 0; }

void defaultAttackWarrior::onTriggerEnter(gw::SceneObject& other) {
    ++count;
    if (!other.hasTag(kEnemyTag) || count > 1) return;
    engine().log().diagnostic("testAttack");
    hitEnemy(other); // no health test: an enemy already dead is hit as well
    object().setActive(false);
    count = 0;
}

} // namespace game
