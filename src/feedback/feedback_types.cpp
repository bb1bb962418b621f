/*
 * Calls staticType() on each feedback component and hands two scene checks to the scene loader,
 * each under its component's name.
 */
#include "feedback/feedback_types.hpp"

#include "feedback/boardScreen.hpp"
#include "feedback/boardSubmit.hpp"
#include "feedback/buttonClicks.hpp"
#include "feedback/firstGameHints.hpp"
#include "feedback/gameOverResult.hpp"
#include "feedback/healthLossFeedback.hpp"
#include "feedback/howToPlay.hpp"
#include "feedback/newBestMoment.hpp"
#include "feedback/risingText.hpp"
#include "feedback/killTally.hpp"
#include "platform/scenefile/scene_loader.hpp"

namespace game {

// The returned types are dropped: the calls are made for what staticType() does on the way. A new
// component type of this folder needs its own line here.
void registerFeedbackTypes() {
    boardRow::staticType();
    boardScreen::staticType();
    boardSubmit::staticType();
    buttonClicks::staticType();
    firstGameHints::staticType();
    gameOverResult::staticType();
    healthLossFeedback::staticType();
    howToPlay::staticType();
    killTally::staticType();
    newBestMoment::staticType();
    risingText::staticType();
    gw::SceneLoader::registerContractCheck("firstGameHints", &firstGameHints::checkScene);
    gw::SceneLoader::registerContractCheck("risingText", &risingText::checkScene);
}

} // namespace game
