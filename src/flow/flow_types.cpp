#include "game/game_types.hpp"

namespace gw {

void registerFlowTypes() {}

} // namespace gw
