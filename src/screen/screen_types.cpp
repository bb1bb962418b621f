#include "game/game_types.hpp"

namespace gw {

void registerScreenFitTypes() {}

} // namespace gw
