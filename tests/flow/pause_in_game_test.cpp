// The timed pause: frozen for a span of real time while game time stands still, ended on the first
// frame at or past its end; overlapping pauses; and the mended end that leaves game over and the
// pause panel frozen.
#include "game_scene.hpp"

#include "flow/pauseInGame.hpp"
#include "game/game_types.hpp"
#include "platform/core/engine_types.hpp"

using namespace game;

namespace gwtest {
namespace {

class TimedPause : public ::testing::TestWithParam<double> {
protected:
    TimedPause() { game::registerGameTypes(); }
    pauseInGame& pause() {
        if (!pauser) pauser = engine.scene().createObject("Pause")->addComponent<pauseInGame>();
        return *pauser;
    }
    gw::Engine engine{gw::Engine::Options{.seed = 7, .quietLog = true}};
    pauseInGame* pauser = nullptr;
};

TEST_P(TimedPause, FreezesGameTimeUntilTheFirstFrameAtOrPastOneRealSecond) {
    const double dt = GetParam();
    engine.time().setMaxFrameTime(1.0f);
    for (int i = 0; i < 3; ++i) engine.runFrame(dt);
    pause().startPauseTime();
    EXPECT_EQ(engine.time().timeScale(), 0.0f); // frozen inside the call
    const float end = static_cast<float>(engine.time().realtimeSinceStartup()) + 1.0f;
    const double frozenAt = engine.time().gameTime();
    int frames = 0;
    while (engine.time().timeScale() == 0.0f && frames < 1000) {
        engine.runFrame(dt);
        ++frames;
        const float now = static_cast<float>(engine.time().realtimeSinceStartup());
        // Still frozen exactly while the real time of the frame is short of the end.
        EXPECT_EQ(engine.time().timeScale(), now < end ? 0.0f : 1.0f) << "frame " << frames;
    }
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_EQ(engine.time().gameTime(), frozenAt);
    EXPECT_GE(frames * dt, 1.0 - 1e-6);
    EXPECT_LT((frames - 1) * dt, 1.0);
}

// 0.25 s frames reach the end time exactly; the others pass it.
INSTANTIATE_TEST_SUITE_P(FrameTimes, TimedPause, ::testing::Values(1.0 / 60, 0.25, 0.3, 0.7));

TEST_F(TimedPause, OverlappingPausesEachEndBySettingTheGameRunning) {
    engine.runFrame(0.25);
    pause().startPauseTime();
    engine.runFrame(0.5);
    pause().startPauseTime();
    engine.runFrame(0.25); // real 1.0 of the first pause's 1.25
    EXPECT_EQ(engine.time().timeScale(), 0.0f);
    engine.runFrame(0.25); // the first ends although the second still waits
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    engine.runFrame(0.25);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    engine.time().setTimeScale(0.5f);
    engine.runFrame(0.25); // the second ends
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(TimedPause, StartedWhileFrozenStillEndsRunning) {
    engine.time().setTimeScale(0);
    pause().startPauseTime();
    for (int i = 0; i < 5; ++i) engine.runFrame(0.25);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(TimedPause, FirstPauserIsTheSingleton) {
    pauseInGame& first = pause();
    auto* second = engine.scene().createObject("Other")->addComponent<pauseInGame>();
    EXPECT_EQ(pauseInGame::instance.get(), &first);
    EXPECT_NE(pauseInGame::instance.get(), second);
}

class TimedPauseInGame : public GameScene {};

TEST_F(TimedPauseInGame, EndingBehindThePausePanelLeavesTheGameFrozen) {
    load();
    frames(1);
    pauseInGame::instance->startPauseTime();
    frames(10);
    manager().activeMenuRestartAndMainMenuGame();
    frames(70);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(shown("/HUD/WaveMenu/Pause"));
    manager().resumeGame();
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(TimedPauseInGame, EndingAfterThePausePanelClosedLetsTheGameRun) {
    load();
    frames(1);
    pauseInGame::instance->startPauseTime();
    manager().activeMenuRestartAndMainMenuGame();
    manager().resumeGame();
    manager().startWaveMenu(); // the banner alone does not hold the game
    frames(70);
    EXPECT_EQ(timeScale(), 1.0f);
}

// Game over in the very frame a wave tick (with its timed pause) falls due.
class TombStoneHit final : public gw::Component {
    GW_COMPONENT(TombStoneHit)
public:
    static void reflect(gw::TypeBuilder<TombStoneHit>&) {}
    double at = 0;
    bool done = false;
    void update() override {
        if (done || engine().time().gameTime() < at) return;
        done = true;
        GameManager::instance->PlayerHealth = 0;
        GameManager::instance->changeHealth();
    }
};
GW_DEFINE_COMPONENT(TombStoneHit)

TEST_F(TimedPauseInGame, GameOverInTheFrameOfAWaveTickStaysOver) {
    nlohmann::json s = gameSceneJson();
    componentIn(s, "/Manager", "GameManager")["wave"] = 4;
    load(s);
    frames(1); // the director schedules its clocks
    auto* hit = object("/Manager").addComponent<TombStoneHit>();
    hit->at = engine.time().gameTime() + 2.0f; // TimerVave: the first wave tick
    ASSERT_TRUE(runUntil([&] { return hit->done; }, 1000));
    const auto ticks = events("waveTick");
    const auto health = events("health");
    ASSERT_EQ(ticks.size(), 1u);
    ASSERT_EQ(health.size(), 1u);
    EXPECT_EQ(ticks[0]["frame"], health[0]["frame"]);
    EXPECT_EQ(manager().wave, 5);
    frames(300); // five real seconds: the tick's pause ended long ago
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(shown("/HUD/WaveMenu/GameOver"));
    EXPECT_FALSE(shown("/HUD/WaveMenu/Banner"));
    EXPECT_EQ(manager().wave, 5);
    EXPECT_TRUE(engine.failures().empty()) << engine.failures().front();
}

} // namespace
} // namespace gwtest
