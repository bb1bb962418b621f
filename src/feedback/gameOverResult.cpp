#include "feedback/gameOverResult.hpp"

#include "game/common/dailyGame.hpp"
#include "game/common/gameEvents.hpp"
#include "flow/GameManager.hpp"
#include "feedback/killTally.hpp"
#include "platform/core/engine.hpp"

#include <algorithm>

namespace game {

GW_DEFINE_COMPONENT(gameOverResult)

void gameOverResult::reflect(gw::TypeBuilder<gameOverResult>& t) {
    t.field("waveText", &gameOverResult::waveText)
        .field("bestText", &gameOverResult::bestText)
        .field("killTexts", &gameOverResult::killTexts);
}

void gameOverResult::update() {
    if (const GameManager* gm = GameManager::instance.get()) {
        if (waveText.exists()) game::showNumber(*waveText, "WAVE ", gm->wave);
        // The stored best: the one the menu shows (the game's own topWave trails it by one), and
        // a word when it has not reached the disk (another game holds the store, a full disk).
        if (bestText.exists())
            game::showNumber(*bestText, "BEST ",
                             std::max(gm->topWave, engine().store().get(game::bestWaveKey(engine()))),
                             engine().store().allSaved() ? "" : " (NOT SAVED)");
    }
    const killTally* tally = killTally::instance.get();
    for (std::size_t i = 0; i < killTexts.size(); ++i)
        if (gw::TextLabel* label = killTexts[i].get())
            game::showNumber(*label, "", tally ? tally->kills(static_cast<typeEnemy>(i & 3)) : 0);
}

} // namespace game
