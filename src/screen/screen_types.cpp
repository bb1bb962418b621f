/*
 * Calls staticType on both components so scene files can name them.
 */
#include "screen/screen_types.hpp"

#include "screen/AdManager.hpp"
#include "screen/resolutionSprite.hpp"

namespace game {

void registerScreenFitTypes() {
    AdManager::staticType();
    resolutionSprite::staticType();
}

} // namespace game
