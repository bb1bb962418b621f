#include "game/game_types.hpp"

namespace gw {

void registerHeroTypes() {}

} // namespace gw
