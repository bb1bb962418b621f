#include "game/game_types.hpp"

#include "enemies/enemyAttribute.hpp"
#include "enemies/enemyMotion.hpp"

namespace gw {

void registerEnemiesTypes() {
    enemyAttribute::staticType();
    enemyMotion::staticType();
}

} // namespace gw
