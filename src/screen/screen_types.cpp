#include "game/game_types.hpp"

#include "screen/AdManager.hpp"
#include "screen/resolutionSprite.hpp"

using namespace game;

namespace gw {

void registerScreenFitTypes() {
    AdManager::staticType();
    resolutionSprite::staticType();
}

} // namespace gw
