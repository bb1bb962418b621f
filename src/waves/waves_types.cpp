#include "game/game_types.hpp"

namespace gw {

void registerWavesTypes() {}

} // namespace gw
