// The game manager: start-up of a scene, the best-wave label and its store keys, the wave banner,
// game over, and the menu commands (with the mended resume and the game over that stays over).
#include "game_scene.hpp"

#include "hero/changeCharacter.hpp"
#include "hero/ControlActiveCharacter.hpp"
#include "enemies/enemyMotion.hpp"
#include "platform/store/int_store.hpp"

using namespace game;

namespace gwtest {
namespace {

using nlohmann::json;

class GameManagerTest : public GameScene {
protected:
    json withoutDirector() {
        json s = gameSceneJson();
        removeObject(s, "/Director");
        return s;
    }
    int soundEvents(int slot, const char* action) {
        int n = 0;
        for (const json& e : events("sound")) n += e["slot"] == slot && e["action"] == action;
        return n;
    }
    gw::SceneObject* enemy() { return engine.scene().clone(*engine.scene().findTemplate("boy"), {20, 0, 0}); }
    bool held(gw::SceneObject* e) { return e->getComponent<enemyMotion>()->startWave; }
};

TEST_F(GameManagerTest, FirstInstallHidesTheBestWaveLabelAndCountsTheStartOnce) {
    load();
    EXPECT_FALSE(shown("/HUD/TopWave/Icon"));
    EXPECT_FALSE(shown("/HUD/TopWave/Text"));
    EXPECT_EQ(engine.store().get("CurrentNumberGameStart"), 1);
    engine.store().set("TopWave", 12);

    manager().toMainMenu();
    frames(1);
    ASSERT_EQ(engine.scene().index(), 0);
    EXPECT_TRUE(shown("/TopWave/Icon"));
    EXPECT_EQ(text("/TopWave/Text"), "12 WAVE");
    EXPECT_EQ(engine.store().get("CurrentNumberGameStart"), 1);
}

TEST_F(GameManagerTest, BestWaveLabelShowsZeroWhenNothingStoredAndNonPositiveCountsAsFirstRun) {
    engine.store().set("CurrentNumberGameStart", 1);
    load();
    EXPECT_TRUE(shown("/HUD/TopWave/Text"));
    EXPECT_EQ(text("/HUD/TopWave/Text"), "0 WAVE");
    EXPECT_EQ(engine.store().get("CurrentNumberGameStart"), 1);

    gw::Engine again(gw::Engine::Options{.seed = 7, .quietLog = true});
    again.store().set("CurrentNumberGameStart", -3);
    again.setScenePaths({GW_TEST_FIXTURES "/flow/menu_scene.json"});
    ASSERT_TRUE(again.loadScene(0));
    EXPECT_FALSE(again.scene().findByPath("/TopWave/Text")->activeSelf());
    EXPECT_EQ(again.store().get("CurrentNumberGameStart"), -2);
}

TEST_F(GameManagerTest, WithoutABestWaveLabelNothingIsStored) {
    json s = gameSceneJson();
    componentIn(s, "/Manager", "GameManager")["topWaveText"] = nullptr;
    engine.store().set("TopWave", 4);
    load(s);
    frames(1);
    EXPECT_EQ(manager().topWave, 4);
    EXPECT_EQ(static_cast<gw::MemoryIntStore&>(engine.store()).values().size(), 1u);
    EXPECT_TRUE(events("store").empty());
}

TEST_F(GameManagerTest, FirstFrameRunsTheGameClonesTheHeroAndShowsBannerAndSign) {
    engine.time().setTimeScale(0); // a freeze carried over from the scene left
    load(withoutDirector());
    frames(1);
    EXPECT_EQ(timeScale(), 1.0f);
    gw::SceneObject* hero = ControlActiveCharacter::instance->staticPlayer.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->name(), "hero");
    EXPECT_EQ(hero->position(), (gw::Vec3{-5, 1, 113}));
    EXPECT_EQ(object("/Heroes").getComponent<changeCharacter>()->countPlayerInScene, 1);
    EXPECT_TRUE(shown("/HUD/WaveMenu"));
    EXPECT_TRUE(shown("/HUD/WaveMenu/Banner"));
    EXPECT_EQ(text("/HUD/WaveMenu/Banner/Number"), "1");
    EXPECT_EQ(text("/Sign/Texts/Wave"), "Wave: 1");
    EXPECT_EQ(text("/Sign/Texts/Best"), "BEST: 0 WAVE");
    EXPECT_EQ(text("/HUD/Health"), "3");
    EXPECT_TRUE(engine.failures().empty()) << engine.failures().front();
}

TEST_F(GameManagerTest, TheDirectorRewritesTheSignInTheSameFrame) {
    load();
    frames(1);
    EXPECT_EQ(text("/Sign/Texts/Wave"), "WAVE: 1");
}

TEST_F(GameManagerTest, BannerHoldsTheEnemiesPresentForOneSecondOfGameTime) {
    load(withoutDirector());
    gw::SceneObject* before = enemy();
    gw::SceneObject* gone = enemy();
    frames(1); // banner up
    EXPECT_TRUE(held(before));
    gw::SceneObject* during = enemy();
    during->getComponent<enemyMotion>()->startWave = true;
    engine.scene().destroy(*gone);
    manager().startWaveMenu(); // already up: nothing at all
    EXPECT_FALSE(held(enemy()));
    ASSERT_TRUE(runUntil([&] { return !shown("/HUD/WaveMenu"); }, 200));
    EXPECT_GE(engine.time().gameTime(), 1.0);
    EXPECT_LT(engine.time().gameTime(), 1.0 + 1.0 / 60 + 1e-6);
    EXPECT_FALSE(shown("/HUD/WaveMenu/Banner"));
    EXPECT_FALSE(held(before));
    EXPECT_TRUE(held(during)); // not in the remembered list: neither held nor released
    // The call made while the banner was up scheduled no second end: a new banner lasts its second.
    manager().startWaveMenu();
    frames(40);
    EXPECT_TRUE(shown("/HUD/WaveMenu/Banner"));
    EXPECT_TRUE(engine.failures().empty()) << engine.failures().front();
}

TEST_F(GameManagerTest, GameOverBelowZeroPlaysItsSoundOnceAndFreezesEachTime) {
    load(withoutDirector());
    frames(1);
    manager().PlayerHealth = 2;
    manager().changeHealth();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(soundEvents(7, "pause"), 0);
    // Two enemies at the tomb stone in one step.
    for (int i = 0; i < 3; ++i) {
        manager().PlayerHealth -= 1;
        manager().changeHealth();
    }
    frames(1);
    EXPECT_EQ(manager().PlayerHealth, -1);
    EXPECT_EQ(text("/HUD/Health"), "0") << "the label shows no health below none";
    EXPECT_EQ(soundEvents(5, "play"), 1);
    EXPECT_EQ(soundEvents(7, "pause"), 2);
    EXPECT_TRUE(object("/Sounds/S5").getComponent<gw::AudioSource>()->isPlaying());
    EXPECT_TRUE(shown("/HUD/WaveMenu"));
    EXPECT_TRUE(shown("/HUD/WaveMenu/GameOver"));
    EXPECT_FALSE(shown("/HUD/WaveMenu/Banner"));
    EXPECT_EQ(timeScale(), 0.0f);
    const auto health = events("health");
    ASSERT_EQ(health.size(), 4u);
    EXPECT_EQ(health.back()["value"], -1);
}

TEST_F(GameManagerTest, TogglesCompareWithExactlyOne) {
    load(withoutDirector());
    frames(1);
    struct Case {
        float before, after;
    };
    for (const Case c : {Case{1, 0}, Case{0, 1}, Case{0.5f, 1}}) {
        engine.time().setTimeScale(c.before);
        manager().PauseGame();
        EXPECT_EQ(timeScale(), c.after) << c.before;
        engine.audio().setListenerVolume(c.before);
        manager().cancelAndResumeSound();
        EXPECT_EQ(engine.audio().listenerVolume(), c.after) << c.before;
    }
}

TEST_F(GameManagerTest, SoundToggleAndTimeScaleSurviveASceneLoadUntilTheNewManagerStarts) {
    load(withoutDirector());
    frames(1);
    manager().cancelAndResumeSound();
    manager().activeMenuRestartAndMainMenuGame();
    manager().toMainMenu();
    engine.runFrame(1.0 / 60); // load at the end of this frame
    EXPECT_EQ(engine.scene().index(), 0);
    EXPECT_EQ(timeScale(), 0.0f);
    frames(1); // the menu's manager starts
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(engine.audio().listenerVolume(), 0.0f);
}

TEST_F(GameManagerTest, PausePanelReplacesTheBannerWhoseEndLaterOnlyReleasesTheEnemies) {
    load(withoutDirector());
    gw::SceneObject* e = enemy();
    frames(30); // half the banner's second
    manager().activeMenuRestartAndMainMenuGame();
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(shown("/HUD/WaveMenu/Pause"));
    EXPECT_FALSE(shown("/HUD/WaveMenu/Banner"));
    EXPECT_FALSE(shown("/HUD/WaveMenu/GameOver"));
    frames(120); // frozen: the banner's end does not come
    EXPECT_TRUE(held(e));
    manager().resumeGame();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(shown("/HUD/WaveMenu"));
    EXPECT_FALSE(shown("/HUD/WaveMenu/Pause"));
    ASSERT_TRUE(runUntil([&] { return !held(e); }, 40));
    EXPECT_FALSE(shown("/HUD/WaveMenu"));
}

// The banner's end can come due in the very frame a pause panel opens or the game is lost (its
// game time advanced before the tap or the hit): it closed the whole menu, so the game stayed
// frozen behind nothing. The panel stays; the banner goes and the enemies are released.
TEST_F(GameManagerTest, BannerEndingInTheFrameAPanelOpensLeavesThePanelUp) {
    struct Case {
        const char* panel;
        void (*open)(GameManager&);
    };
    const Case cases[] = {
        {"/HUD/WaveMenu/Pause", [](GameManager& m) { m.activeMenuRestartAndMainMenuGame(); }},
        {"/HUD/WaveMenu/GameOver",
         [](GameManager& m) {
             m.PlayerHealth = 0;
             m.changeHealth();
         }},
    };
    for (const Case& c : cases) {
        load(withoutDirector());
        gw::SceneObject* e = enemy();
        frames(30); // within the banner's second
        c.open(manager());
        manager().type().method("timeMenuWave")->call(manager()); // as the scheduler calls it
        EXPECT_TRUE(object(c.panel).activeInHierarchy()) << c.panel;
        EXPECT_FALSE(object("/HUD/WaveMenu/Banner").activeInHierarchy()) << c.panel;
        EXPECT_EQ(timeScale(), 0.0f) << c.panel;
        EXPECT_FALSE(held(e)) << c.panel;
        // What the panel offers still works: resume closes the pause panel, a lost game stays over.
        manager().resumeGame();
        EXPECT_EQ(object("/HUD/WaveMenu").activeSelf(), manager().isGameOver()) << c.panel;
        EXPECT_TRUE(engine.failures().empty()) << engine.failures().front();
    }
}

TEST_F(GameManagerTest, ResumeAlwaysLeavesTheGameRunningWithTheMenuClosed) {
    load(withoutDirector());
    frames(1);
    // A running game: resume used to toggle it into a freeze with nothing on screen.
    manager().resumeGame();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(shown("/HUD/WaveMenu"));
    for (const float before : {0.0f, 0.5f, 1.0f}) {
        manager().activeMenuRestartAndMainMenuGame();
        engine.time().setTimeScale(before);
        manager().resumeGame();
        EXPECT_EQ(timeScale(), 1.0f) << before;
        for (const char* p : {"/HUD/WaveMenu", "/HUD/WaveMenu/GameOver", "/HUD/WaveMenu/Banner", "/HUD/WaveMenu/Pause"})
            EXPECT_FALSE(shown(p)) << p;
    }
}

TEST_F(GameManagerTest, GameOverStaysOverThroughPausePanelResumeAndPauseToggle) {
    load(withoutDirector());
    frames(1);
    manager().PlayerHealth = 0;
    manager().changeHealth();
    manager().activeMenuRestartAndMainMenuGame();
    EXPECT_TRUE(shown("/HUD/WaveMenu/Pause"));
    EXPECT_FALSE(shown("/HUD/WaveMenu/GameOver"));
    manager().resumeGame();
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(shown("/HUD/WaveMenu"));
    EXPECT_TRUE(shown("/HUD/WaveMenu/GameOver"));
    EXPECT_FALSE(shown("/HUD/WaveMenu/Pause"));
    manager().PauseGame();
    EXPECT_EQ(timeScale(), 0.0f);
    frames(120);
    EXPECT_EQ(timeScale(), 0.0f);
    // Leaving the scene is the way out.
    manager().restartGame();
    frames(2);
    EXPECT_EQ(engine.scene().index(), 1);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(manager().PlayerHealth, 3);
    EXPECT_FALSE(manager().isGameOver());
}

TEST_F(GameManagerTest, SceneCommandsLoadTheirScenes) {
    load(withoutDirector());
    frames(1);
    manager().toMainMenu();
    frames(1);
    EXPECT_EQ(engine.scene().index(), 0);
    manager().loadSceneManin();
    frames(1);
    EXPECT_EQ(engine.scene().index(), 1);
}

} // namespace
} // namespace gwtest
