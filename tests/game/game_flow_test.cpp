// A whole game on the shipped scenes, headless: the main menu, play, waves until a player who does
// nothing has lost, restart (with an interstitial), and back to a menu that shows the best wave.
#include "real_game.hpp"

#include "flow/GameManager.hpp"
#include "platform/ui/button.hpp"

using namespace game;

namespace gwtest {
namespace {

using nlohmann::json;

class GameFlow : public RealGame {
protected:
    // A tap on a button runs its bound command.
    void press(const std::string& path) { ASSERT_TRUE(object(path).getComponent<gw::Button>()->click()) << path; }
};

// Sound events of one slot and action.
int soundCount(const std::vector<json>& sounds, int slot, const std::string& action) {
    int n = 0;
    for (const json& e : sounds) n += e.value("slot", -1) == slot && e["action"] == action;
    return n;
}

TEST_F(GameFlow, MenuPlayLoseRestartAndBackToAMenuShowingTheBestWave) {
    // A fresh installation: the first menu hides the best-wave label and counts the first start.
    loadScene(0);
    engine.runFrame(0.05);
    EXPECT_FALSE(object("/HUD/TopWave/Caption").activeSelf());
    EXPECT_FALSE(object("/HUD/TopWave/Value").activeSelf());
    EXPECT_EQ(engine.store().get("CurrentNumberGameStart"), 1);

    press("/HUD/Play");
    engine.runFrame(0.05);
    ASSERT_EQ(engine.scene().index(), 1);
    EXPECT_EQ(text("/HUD/Sign/Texts/Hero"), "HERO: Archer");

    // Nobody plays: enemies reach the tomb stone until the game is over, within a few minutes.
    ASSERT_TRUE(runUntil([] { return GameManager::instance->isGameOver(); }, 20 * 180));
    const GameManager& lost = *GameManager::instance;
    EXPECT_LT(engine.time().gameTime(), 180.0);
    EXPECT_LE(lost.PlayerHealth, 0);
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    EXPECT_TRUE(object("/HUD/WaveMenu/GameOver").activeInHierarchy());
    engine.runFrame(0.05);
    EXPECT_EQ(text("/HUD/Health/Value"), std::to_string(lost.PlayerHealth));
    const std::vector<json> sounds = events("sound");
    EXPECT_EQ(soundCount(sounds, 5, "play"), 1);
    EXPECT_GE(soundCount(sounds, 7, "pause"), 1);
    const int best = engine.store().get("TopWave");
    EXPECT_GE(best, 2);
    EXPECT_EQ(best, lost.wave);

    // Restart: an interstitial is requested and shown once loaded; the new game starts afresh.
    const std::size_t adsBefore = events("ad").size();
    press("/HUD/WaveMenu/GameOver/Restart");
    engine.runFrame(0.05);
    ASSERT_EQ(engine.scene().index(), 1);
    auto adCalls = [&] {
        std::vector<std::string> calls;
        const std::vector<json> ads = events("ad");
        for (std::size_t i = adsBefore; i < ads.size(); ++i) calls.push_back(ads[i]["call"]);
        return calls;
    };
    ASSERT_TRUE(runUntil([&] { return !adCalls().empty() && adCalls().back() == "show"; }, 200));
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"create", "subscribe", "load", "initialise", "loaded", "show"}));
    ASSERT_TRUE(runUntil([&] { return !engine.suspended(); }, 200)); // the headless ad dismisses itself
    engine.runFrame(0.05);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_EQ(GameManager::instance->PlayerHealth, 10);
    EXPECT_FALSE(GameManager::instance->isGameOver());

    // Pause, then the pause panel's main menu: from the second menu on the best-wave label shows
    // the stored best wave.
    press("/HUD/Pause");
    EXPECT_TRUE(object("/HUD/WaveMenu/Pause").activeInHierarchy());
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    press("/HUD/WaveMenu/Pause/MainMenu");
    engine.runFrame(0.05);
    ASSERT_EQ(engine.scene().index(), 0);
    engine.runFrame(0.05);
    EXPECT_TRUE(object("/HUD/TopWave/Caption").activeSelf());
    EXPECT_TRUE(object("/HUD/TopWave/Value").activeSelf());
    EXPECT_EQ(text("/HUD/TopWave/Value"), std::to_string(best) + " WAVE");
    EXPECT_EQ(engine.store().get("CurrentNumberGameStart"), 1);

    std::vector<int> scenes;
    for (const json& e : events("scene")) scenes.push_back(e["index"]);
    EXPECT_EQ(scenes, (std::vector<int>{0, 1, 1, 0}));
}

} // namespace
} // namespace gwtest
