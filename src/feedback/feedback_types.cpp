/*
 * Registers the feedback component types through their staticType() calls and adds risingText's
 * scene check to the loader.
 */
#include "feedback/feedback_types.hpp"

#include "feedback/firstGameHints.hpp"
#include "feedback/gameOverResult.hpp"
#include "feedback/healthLossFeedback.hpp"
#include "feedback/risingText.hpp"
#include "game/common/killTally.hpp"
#include "platform/scenefile/scene_loader.hpp"

namespace game {

void registerFeedbackTypes() {
    firstGameHints::staticType();
    gameOverResult::staticType();
    healthLossFeedback::staticType();
    killTally::staticType();
    risingText::staticType();
    // risingText asserts its TextLabel in awake(); this check reports a missing one by object
    // path.
    gw::SceneLoader::registerContractCheck("risingText", &risingText::checkScene);
}

} // namespace game
