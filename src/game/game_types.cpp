#include "game/game_types.hpp"

namespace game {

void registerGameTypes() {
    registerFlowTypes();
    registerWavesTypes();
    registerEnemiesTypes();
    registerHeroTypes();
    registerScreenFitTypes();
    registerFeedbackTypes();
}

} // namespace game
