#include "game/game_types.hpp"

namespace gw {

void registerEnemiesTypes() {}

} // namespace gw
