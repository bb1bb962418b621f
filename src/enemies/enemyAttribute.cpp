#include "enemies/enemyAttribute.hpp"

GW_DEFINE_COMPONENT(enemyAttribute)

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
        .field("massAttack", &enemyAttribute::massAttack);
}
