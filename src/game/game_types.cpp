#include "game/game_types.hpp"

namespace gw {

void registerGameTypes() {
    registerFlowTypes();
    registerWavesTypes();
    registerEnemiesTypes();
    registerHeroTypes();
    registerScreenFitTypes();
    registerFeedbackTypes();
}

} // namespace gw
