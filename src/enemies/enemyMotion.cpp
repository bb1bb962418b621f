#include "enemies/enemyMotion.hpp"

GW_DEFINE_COMPONENT(enemyMotion)

void enemyMotion::reflect(gw::TypeBuilder<enemyMotion>& t) {
    t.field("run", &enemyMotion::run)
        .field("startWave", &enemyMotion::startWave)
        .field("_typeEnemy", &enemyMotion::_typeEnemy)
        .field("speed", &enemyMotion::speed);
}
