// Player feedback in the shipped game, headless: a health point lost shows on the stone, over it
// and on the health label, with a sound of its own; a hit flashes for a few frames; the first
// game's hints come once, in order, and are remembered; the game-over panel tells the result.
// Timing holds at a table of frame times, as a player's device runs them.
#include "../game/real_game.hpp"

#include "feedback/firstGameHints.hpp"
#include "feedback/healthLossFeedback.hpp"
#include "feedback/labelPulse.hpp"
#include "feedback/risingText.hpp"
#include "game/common/enemyAttribute.hpp"
#include "game/common/GameManager.hpp"
#include "game/common/hitEnemy.hpp"
#include "game/common/hitFlash.hpp"
#include "game/game_types.hpp"
#include "platform/anim/sprite_renderer.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/scenefile/scene_loader.hpp"
#include "platform/store/file_int_store.hpp"
#include "platform/store/int_store.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/file.h>
#include <unistd.h>

using namespace game;

namespace gwtest {
namespace {

using nlohmann::json;

struct FrameTime {
    const char* name;
    double dt;
    double jitter = 0; // frames alternate dt + jitter and dt - jitter
};
const FrameTime kFrameTimes[] = {
    {"20 Hz", 1 / 20.0}, {"30 Hz", 1 / 30.0},   {"59.99 Hz", 1 / 59.99},           {"60 Hz", 1 / 60.0},
    {"90 Hz", 1 / 90.0}, {"144 Hz", 1 / 144.0}, {"60 Hz jittered", 0.0167, 0.0015}};

class Feedback : public RealGame {
protected:
    // A new game on a fresh installation (nothing stored).
    void newGame() {
        engine.setStore(std::make_unique<gw::MemoryIntStore>());
        loadScene(1);
    }
    void frame(const FrameTime& f) {
        odd_ = !odd_;
        engine.runFrame(f.dt + (odd_ ? f.jitter : -f.jitter));
    }
    // Runs frames until `done` holds; false if `seconds` of real time pass first.
    template <class Done>
    bool runFor(const FrameTime& f, double seconds, Done done) {
        const double end = now() + seconds;
        while (now() < end) {
            frame(f);
            if (done()) return true;
        }
        return false;
    }
    double now() { return engine.time().realtimeSinceStartup(); }
    // Real seconds from now until `still` stops holding, measured at frame ends.
    template <class Still>
    double lasts(const FrameTime& f, Still still) {
        const double from = now();
        runFor(f, 5, [&] { return !still(); });
        return now() - from;
    }
    gw::TextLabel& label(const std::string& path) { return *object(path).getComponent<gw::TextLabel>(); }

    bool odd_ = false;
};

TEST_F(Feedback, AHealthPointLostShowsOnTheStoneAboveItAndOnTheLabelWithItsOwnSound) {
    for (const FrameTime& f : kFrameTimes) {
        SCOPED_TRACE(f.name);
        trace.clear();
        newGame();
        const gw::TextLabel& health = label("/HUD/Health/Value");
        const float ownSize = health.fontSize();
        const gw::SpriteRenderer& stone = *object("/TombStone").getComponent<gw::SpriteRenderer>();
        const gw::TextLabel& popup = label("/Feedback/StoneHit/Popup");
        EXPECT_EQ(popup.text(), "");

        // Nobody plays: an enemy reaches the stone within a minute (two may come in one step).
        ASSERT_TRUE(runFor(f, 60, [] { return GameManager::instance->PlayerHealth < 10; }));
        const long lostAt = engine.time().frameCount();
        EXPECT_EQ(stone.flashStrength(now()), 1.0f);
        EXPECT_EQ(popup.text(), std::to_string(GameManager::instance->PlayerHealth - 10));
        EXPECT_GT(health.fontSize(), ownSize);
        std::vector<long> stoneSounds, losses;
        for (const json& e : events("sound"))
            if (e["clip"] == "stone_hit") stoneSounds.push_back(e["frame"].get<long>());
        for (const json& e : events("health")) losses.push_back(e["frame"].get<long>());
        EXPECT_EQ(stoneSounds, std::vector<long>{lostAt});
        EXPECT_EQ(losses.front(), lostAt);
    }
}

TEST_F(Feedback, EachPartOfAHealthPointLostLastsItsOwnTimeAtEveryFrameRate) {
    for (const FrameTime& f : kFrameTimes) {
        SCOPED_TRACE(f.name);
        newGame();
        const gw::TextLabel& health = label("/HUD/Health/Value");
        const float ownSize = health.fontSize();
        const gw::Color ownColour = health.color();
        const gw::SpriteRenderer& stone = *object("/TombStone").getComponent<gw::SpriteRenderer>();
        const gw::TextLabel& popup = label("/Feedback/StoneHit/Popup");
        // A point lost at a quiet moment (no enemy is near the stone yet), as an enemy takes it.
        runFor(f, 1, [] { return false; });
        GameManager::instance->PlayerHealth -= 1;
        frame(f);
        const double lostAt = now();
        double flashEnd = -1, pulseEnd = -1, popupEnd = -1;
        runFor(f, 2, [&] {
            const double t = now() - lostAt;
            if (flashEnd < 0 && stone.flashStrength(now()) == 0) flashEnd = t;
            if (pulseEnd < 0 && health.fontSize() == ownSize && health.color() == ownColour) pulseEnd = t;
            if (popupEnd < 0 && popup.text().empty()) popupEnd = t;
            return flashEnd >= 0 && pulseEnd >= 0 && popupEnd >= 0;
        });
        const double late = f.dt + f.jitter;
        const struct {
            const char* part;
            double end, seconds;
        } parts[] = {
            {"stone flash", flashEnd, healthLossFeedback::kStoneFlashSeconds},
            {"label pulse", pulseEnd, labelPulse::kSeconds},
            {"rising -1", popupEnd, object("/Feedback/StoneHit/Popup").getComponent<risingText>()->seconds},
        };
        for (const auto& p : parts) {
            EXPECT_GE(p.end, p.seconds) << p.part;
            EXPECT_LE(p.end, p.seconds + late) << p.part;
        }
    }
}

TEST_F(Feedback, PointsLostWhileTheFirstStillRisesAddUp) {
    newGame();
    const FrameTime f = kFrameTimes[3];
    runFor(f, 1, [] { return false; });
    GameManager& gm = *GameManager::instance;
    gm.PlayerHealth -= 1;
    frame(f);
    EXPECT_EQ(label("/Feedback/StoneHit/Popup").text(), "-1");
    gm.PlayerHealth -= 2; // two enemies in one step
    frame(f);
    EXPECT_EQ(label("/Feedback/StoneHit/Popup").text(), "-3");
    runFor(f, 1, [] { return false; });
    gm.PlayerHealth -= 1;
    frame(f);
    EXPECT_EQ(label("/Feedback/StoneHit/Popup").text(), "-1");
}

TEST_F(Feedback, AHitEnemyFlashesForAFewFramesAtEveryFrameRate) {
    for (const FrameTime& f : kFrameTimes) {
        SCOPED_TRACE(f.name);
        newGame();
        gw::SceneObject* enemy = nullptr;
        ASSERT_TRUE(runFor(f, 10, [&] { return (enemy = engine.scene().findWithTag("Enemy")) != nullptr; }));
        const gw::SpriteRenderer& sprite = *enemy->getComponent<gw::SpriteRenderer>();
        EXPECT_EQ(sprite.flashStrength(now()), 0.0f);
        hitEnemy(*enemy); // what every attack does to an enemy it reaches
        EXPECT_EQ(sprite.flashStrength(now()), 1.0f);
        int shown = 0;
        const double flash = lasts(f, [&] { return sprite.flashStrength(now()) > 0 && ++shown; });
        EXPECT_GE(flash, kHitFlashSeconds);
        EXPECT_LE(flash, kHitFlashSeconds + f.dt + f.jitter);
        EXPECT_GE(shown, 2) << "frames drawn with the flash after the hit's own";
    }
}

TEST_F(Feedback, FirstGameHintsComeOnceInOrderWithoutStoppingTheGame) {
    for (const FrameTime& f : {kFrameTimes[1], kFrameTimes[5], kFrameTimes[6]}) {
        SCOPED_TRACE(f.name);
        trace.clear();
        newGame();
        const firstGameHints& hints = *object("/HUD/Hints").getComponent<firstGameHints>();
        std::map<int, double> firstShown;
        const double begun = engine.time().gameTime();
        runFor(f, 20, [&] {
            if (hints.showing() >= 0) {
                firstShown.emplace(hints.showing(), engine.time().gameTime() - begun);
                EXPECT_EQ(engine.time().timeScale(), 1.0f);
            }
            return !object("/HUD/Hints").activeSelf();
        });
        ASSERT_EQ(firstShown.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const double due = hints.firstDelay + i * hints.secondsEach;
            EXPECT_GE(firstShown[i], due);
            EXPECT_LE(firstShown[i], due + f.dt + f.jitter) << "hint " << i;
        }
        EXPECT_FALSE(object("/HUD/Hints").activeSelf()) << "the hints go away by themselves";
        EXPECT_EQ(engine.store().get("HintsShown"), 1);

        // The next game shows none and stores nothing more.
        loadScene(1);
        runFor(f, 20, [&] { return object("/HUD/Hints").activeSelf(); });
        EXPECT_FALSE(object("/HUD/Hints").activeSelf());
        int stored = 0;
        for (const json& e : events("store")) stored += e["key"] == "HintsShown";
        EXPECT_EQ(stored, 1);
    }
}

TEST_F(Feedback, ATapOnAHintBringsTheNextOne) {
    newGame();
    const FrameTime f = kFrameTimes[3];
    const firstGameHints& hints = *object("/HUD/Hints").getComponent<firstGameHints>();
    runFor(f, 2, [&] { return hints.showing() == 0; });
    ASSERT_EQ(hints.showing(), 0);
    for (int next = 1; next <= 4; ++next) {
        const gw::ScreenRect r = object("/HUD/Hints")
                                     .child(static_cast<std::size_t>(next - 1))
                                     ->getComponent<gw::UiRect>()
                                     ->screenRect(1280, 720);
        engine.input().queue({gw::PointerEvent::Kind::Tap, 0, r.x + r.w / 2, r.y + r.h / 2});
        frame(f);
        if (next < 4) { EXPECT_EQ(hints.showing(), next); }
    }
    EXPECT_FALSE(object("/HUD/Hints").activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

// Another game holds the store's lock for the whole game: the panel's best says it did not reach
// the disk, and once the lock is free a later frame saves it and the word goes.
TEST_F(Feedback, TheGameOverPanelSaysWhenTheBestIsNotOnDisk) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "feedback-locked-store";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A second open file of the lock in this process conflicts with the store's, as another game's would.
    const int holder = ::open((dir / "gravewatch.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    engine.setStore(std::make_unique<gw::FileIntStore>(dir.string(), nullptr));
    loadScene(1);
    GameManager::instance->PlayerHealth = 1;
    const FrameTime f{"20 Hz", 0.05};
    ASSERT_TRUE(runFor(f, 600, [] { return GameManager::instance->isGameOver(); }));
    frame(f);
    const std::string best = "/HUD/WaveMenu/GameOver/Result/Best";
    const std::string stored =
        "BEST " + std::to_string(std::max(GameManager::instance->topWave, engine.store().get("TopWave")));
    EXPECT_EQ(label(best).text(), stored + " (NOT SAVED)");
    ::close(holder);
    ::usleep(static_cast<useconds_t>(gw::FileIntStore::kRetrySeconds * 1.2e6)); // the store spaces its tries
    frame(f);
    frame(f);
    EXPECT_TRUE(engine.store().allSaved()) << engine.store().unsavedReason();
    EXPECT_EQ(label(best).text(), stored);
    std::filesystem::remove_all(dir);
}

TEST_F(Feedback, TheGameOverPanelShowsTheWaveTheBestAndTheKillsByKind) {
    newGame();
    GameManager::instance->PlayerHealth = 3;
    const FrameTime f{"20 Hz", 0.05};
    runFor(f, 1, [] { return false; });
    apply(gw::InputAction::Kind::Down, "/HUD/AttackButton"); // the archer shoots all game long
    ASSERT_TRUE(runFor(f, 600, [] { return GameManager::instance->isGameOver(); }));
    frame(f);
    const GameManager& gm = *GameManager::instance;
    const std::string result = "/HUD/WaveMenu/GameOver/Result/";
    EXPECT_TRUE(object(result + "Wave").activeInHierarchy());
    EXPECT_EQ(label(result + "Wave").text(), "WAVE " + std::to_string(gm.wave));
    EXPECT_EQ(label(result + "Best").text(), "BEST " + std::to_string(engine.store().get("TopWave")));
    std::map<std::string, int> deaths;
    for (const json& e : events("death")) ++deaths[e["kind"].get<std::string>()];
    EXPECT_GE(deaths.size(), 2u) << "a game long enough to kill several kinds";
    for (const char* kind : {"boy", "girl", "frightened", "punk"}) {
        EXPECT_EQ(label(result + kind + "Kills").text(), std::to_string(deaths[kind])) << kind;
        EXPECT_EQ(object(result + kind + "Icon").getComponent<gw::FillImage>()->sprite(), kind);
    }
}

TEST(FeedbackSceneContract, ARisingTextWithoutItsLabelIsNamedAndTheSceneIsRefused) {
    gw::registerEngineTypes();
    game::registerGameTypes();
    gw::Engine engine(gw::Engine::Options{.seed = 1, .quietLog = true});
    std::vector<std::string> errors;
    const char* scene = R"({"objects": [{"name": "Popup", "components": [{"type": "risingText"}]}]})";
    engine.scene().setDeferAwake(true); // as a scene load does: the check runs before creation hooks
    EXPECT_FALSE(gw::SceneLoader::loadText(scene, "popup.json", engine.scene(), errors));
    EXPECT_NE(std::find(errors.begin(), errors.end(), "popup.json: /Popup: risingText needs a TextLabel on its object"),
              errors.end())
        << (errors.empty() ? "no problem reported" : errors.front());
}

} // namespace
} // namespace gwtest
