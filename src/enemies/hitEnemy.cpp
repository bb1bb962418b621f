#include "enemies/hitEnemy.hpp"

#include "hero/ControlActiveCharacter.hpp"
#include "enemies/enemyAttribute.hpp"
#include "feedback/hitFlash.hpp"
#include "hero/playerAttribute.hpp"
#include "platform/core/engine.hpp"

namespace game {

void hitEnemy(gw::SceneObject& enemy) {
    auto* hero = ControlActiveCharacter::instance->staticPlayer->getComponent<playerAttribute>();
    auto* attr = enemy.getComponent<enemyAttribute>();
    GW_EXPECT(hero, "the active hero has no playerAttribute");
    GW_EXPECT(attr, enemy.path() + " is tagged \"Enemy\" but has no enemyAttribute");
    attr->Health -= hero->damage;
    // The bar exists from the enemy's first frame on; a hit landing before it has nothing to move.
    // A bar already going with its enemy (at the stone, in the same frame) stays where it goes:
    // moved out from under what is being destroyed it would be left behind for good.
    gw::SceneObject* bar = attr->dinamicHealthBar.get();
    if (bar && !bar->destroyPending()) bar->setParent(attr->worldCanvas.get());
    flashHit(enemy);
    gw::Engine& engine = enemy.scene().engine();
    if (engine.trace().wants("hit"))
        engine.trace().emit("hit", {{"object", enemy.describe()}, {"health", attr->Health}});
}

} // namespace game
