// The composition root of the game's types: the one place (with the lab, the command line and the
// autoplay bot) that includes every game folder. The folders themselves include only the common
// room (src/game/common/) and the platform; tools/check-includes.py keeps it so.

#include "game/game_types.hpp"

#include "enemies/enemies_types.hpp"
#include "feedback/feedback_types.hpp"
#include "flow/flow_types.hpp"
#include "hero/hero_types.hpp"
#include "screen/screen_types.hpp"
#include "waves/waves_types.hpp"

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
