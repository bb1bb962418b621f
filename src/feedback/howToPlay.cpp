/*
 * Stores 0 under the hints' key before asking for the scene, so the hints built with that scene
 * can find themselves unseen.
 */
#include "feedback/howToPlay.hpp"

#include "feedback/firstGameHints.hpp"
#include "game/common/gameEvents.hpp"
#include "platform/core/engine.hpp"

namespace game {

GW_DEFINE_COMPONENT(howToPlay)

void howToPlay::reflect(gw::TypeBuilder<howToPlay>& t) {
    t.field("gameScene", &howToPlay::gameScene).method("showHints", &howToPlay::showHints);
}

void howToPlay::showHints() {
    game::storeInt(engine(), firstGameHints::kShownKey, 0);
    engine().requestSceneLoad(gameScene);
}

} // namespace game
