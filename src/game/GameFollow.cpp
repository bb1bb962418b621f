/*
 * Gives the window callbacks that look up the game manager afresh on each call, so none keeps a
 * pointer across a scene change.
 */
#include "game/GameFollow.hpp"

#include "game/AutoPlayer.hpp"
#include "flow/GameManager.hpp"
#include "platform/core/engine.hpp"

namespace game {
namespace {
constexpr int kGameScene = 1;
}

void followGames(gw::WindowedOptions& options) {
    options.botNamed = AutoPlayer::named;
    options.waveOf = [](gw::Engine& engine) {
        const GameManager* manager = engine.scene().findFirst<GameManager>();
        // Outside scene 1 the wave is 0 even when a manager exists, as in the menu.
        return manager && engine.scene().index() == kGameScene ? manager->wave : 0;
    };
    options.gameOver = [](gw::Engine& engine) {
        const GameManager* manager = engine.scene().findFirst<GameManager>();
        return manager && engine.scene().index() == kGameScene && manager->isGameOver();
    };
}

} // namespace game
