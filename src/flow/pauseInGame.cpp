#include "flow/pauseInGame.hpp"

#include "flow/GameManager.hpp"
#include "game/common/gameEvents.hpp"
#include "platform/core/engine.hpp"

namespace game {

GW_DEFINE_COMPONENT(pauseInGame)

gw::Singleton<pauseInGame> pauseInGame::instance;

void pauseInGame::reflect(gw::TypeBuilder<pauseInGame>& t) { t.method("startPauseTime", &pauseInGame::startPauseTime); }

void pauseInGame::awake() {
    if (!instance.exists()) instance = this;
}

void pauseInGame::startPauseTime() { startRoutine(timeGame(1.0f)); }

gw::Routine pauseInGame::timeGame(float PauseTime) {
    gw::GameTime& time = engine().time();
    game::setTimeScale(engine(), 0.0f);
    // Real time as a float, the precision the pause has always measured with.
    const float pauseEndTime = static_cast<float>(time.realtimeSinceStartup()) + PauseTime;
    while (static_cast<float>(time.realtimeSinceStartup()) < pauseEndTime) co_yield 0;
    // Game over and the pause panel outrank the end of a timed pause: unfreezing behind them let
    // enemies walk on into the tomb stone.
    const GameManager* manager = GameManager::instance.get();
    game::setTimeScale(engine(), manager && manager->holdsFrozen() ? 0.0f : 1.0f);
}

} // namespace game
