// Player feedback in the shipped game, headless: a health point lost shows on the stone, over it
// and on the health label, with a sound of its own; a hit flashes for a few frames; the first
// game's hints wait for what they teach and are remembered once all were shown; the game-over
// panel tells the result and cheers a new best; a lost point vibrates; buttons click.
// Timing holds at a table of frame times, as a player's device runs them.
#include "../game/real_game.hpp"

#include "feedback/firstGameHints.hpp"
#include "feedback/hintAction.hpp"
#include "feedback/healthLossFeedback.hpp"
#include "feedback/labelPulse.hpp"
#include "feedback/newBestMoment.hpp"
#include "feedback/risingText.hpp"
#include "hero/ControlActiveCharacter.hpp"
#include "enemies/enemyAttribute.hpp"
#include "flow/GameManager.hpp"
#include "enemies/hitEnemy.hpp"
#include "feedback/hitFlash.hpp"
#include "game/game_types.hpp"
#include "platform/anim/sprite_renderer.hpp"
#include "platform/audio/recording_audio_backend.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/scenefile/scene_loader.hpp"
#include "platform/store/file_int_store.hpp"
#include "platform/store/int_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <map>
#include <sys/file.h>
#include <unistd.h>

using namespace game;

namespace gwtest {
namespace {

using nlohmann::json;

// One way of pacing frames. With dt 0.0167 and jitter 0.0015 the frames last 0.0182 s and 0.0152 s
// in turn, so the average stays at dt.
struct FrameTime {
    const char* name;
    double dt;
    double jitter = 0; // frames alternate dt + jitter and dt - jitter
};
// Tests pick entries by index (1 is 30 Hz, 3 is 60 Hz, 5 is 144 Hz, 6 is the jittered one), so add
// new entries at the end.
const FrameTime kFrameTimes[] = {
    {"20 Hz", 1 / 20.0}, {"30 Hz", 1 / 30.0},   {"59.99 Hz", 1 / 59.99},           {"60 Hz", 1 / 60.0},
    {"90 Hz", 1 / 90.0}, {"144 Hz", 1 / 144.0}, {"60 Hz jittered", 0.0167, 0.0015}};

class Feedback : public RealGame {
protected:
    // A new game on a fresh installation (nothing stored).
    void newGame() {
        // The empty store goes in before the scene loads, so that nothing in the new game can read
        // values left by an earlier one.
        engine.setStore(std::make_unique<gw::MemoryIntStore>());
        loadScene(1);
    }
    void frame(const FrameTime& f) {
        // The flag flips before use, so the first frame of a test is a long one. newGame does not
        // reset it.
        odd_ = !odd_;
        engine.runFrame(f.dt + (odd_ ? f.jitter : -f.jitter));
    }
    // Runs frames until `done` holds; false if `seconds` of real time pass first.
    template <class Done>
    bool runFor(const FrameTime& f, double seconds, Done done) {
        // The condition is asked after each frame, never before the first. A condition that is
        // always false therefore just waits out the given time.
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
        // The search stops after about 5 s, so a state that never ends returns a value near 5 and
        // fails the caller's upper bound. Otherwise the result can exceed the true duration by up
        // to one frame.
        const double from = now();
        runFor(f, 5, [&] { return !still(); });
        return now() - from;
    }
    // The label belongs to the loaded scene, so tests fetch it again after each newGame.
    gw::TextLabel& label(const std::string& path) { return *object(path).getComponent<gw::TextLabel>(); }

    bool odd_ = false;
};

TEST_F(Feedback, AHealthPointLostShowsOnTheStoneAboveItAndOnTheLabelWithItsOwnSound) {
    for (const FrameTime& f : kFrameTimes) {
        SCOPED_TRACE(f.name);
        // Drops the events of the previous frame time; its stone_hit sounds would otherwise be
        // counted again below.
        trace.clear();
        newGame();
        const gw::TextLabel& health = label("/HUD/Health/Value");
        const float ownSize = health.fontSize();
        const gw::SpriteRenderer& stone = *object("/TombStone").getComponent<gw::SpriteRenderer>();
        const gw::TextLabel& popup = label("/Feedback/StoneHit/Popup");
        EXPECT_EQ(popup.text(), "");

        // Nobody plays: an enemy reaches the stone within a minute (two may come in one step).
        ASSERT_TRUE(runFor(f, 60, [] { return GameManager::instance->PlayerHealth < 10; }));
        // runFor returns straight after the frame in which health fell, so this number and the
        // checks after it all belong to that frame.
        const long lostAt = engine.time().frameCount();
        EXPECT_EQ(stone.flashStrength(now()), 1.0f);
        // The popup shows the whole loss: health 9 gives -1, and 8, when two enemies arrive in one
        // step, gives -2.
        EXPECT_EQ(popup.text(), std::to_string(GameManager::instance->PlayerHealth - 10));
        EXPECT_GT(health.fontSize(), ownSize);
        std::vector<long> stoneSounds, losses;
        for (const json& e : events("sound"))
            if (e["clip"] == "stone_hit") stoneSounds.push_back(e["frame"].get<long>());
        for (const json& e : events("health")) losses.push_back(e["frame"].get<long>());
        // The whole list is compared, so one sound is expected even if two points went in the same
        // frame. The health events may be two, which is why just the first is checked.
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
        // The field is lowered directly, without any contact, so the feedback has to follow from
        // the changed value alone during the next frame.
        GameManager::instance->PlayerHealth -= 1;
        frame(f);
        const double lostAt = now();
        // -1 means not ended yet, and each value is set once, at the first frame that finds its
        // part over. A part that never ends keeps -1 and fails the lower bound.
        double flashEnd = -1, pulseEnd = -1, popupEnd = -1;
        runFor(f, 2, [&] {
            const double t = now() - lostAt;
            if (flashEnd < 0 && stone.flashStrength(now()) == 0) flashEnd = t;
            // The pulse changes both size and colour, so it counts as over when both are back.
            if (pulseEnd < 0 && health.fontSize() == ownSize && health.color() == ownColour) pulseEnd = t;
            if (popupEnd < 0 && popup.text().empty()) popupEnd = t;
            return flashEnd >= 0 && pulseEnd >= 0 && popupEnd >= 0;
        });
        // An end is noticed at the close of a frame, so it may be seen late by up to the longest
        // frame, 0.0182 s in the jittered case. Ending early is not allowed at all.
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
    // The popup still shows -1, so the new loss must be added to it and give -3, not replace it
    // with -2.
    gm.PlayerHealth -= 2; // two enemies in one step
    frame(f);
    EXPECT_EQ(label("/Feedback/StoneHit/Popup").text(), "-3");
    // A second is enough for the popup to run out. The next point then starts again at -1 instead
    // of making -4.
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
        // The condition stores what it finds, so enemy is set as soon as one with the tag exists;
        // until then it is null and the frames go on.
        ASSERT_TRUE(runFor(f, 10, [&] { return (enemy = engine.scene().findWithTag("Enemy")) != nullptr; }));
        const gw::SpriteRenderer& sprite = *enemy->getComponent<gw::SpriteRenderer>();
        EXPECT_EQ(sprite.flashStrength(now()), 0.0f);
        hitEnemy(*enemy); // what every attack does to an enemy it reaches
        EXPECT_EQ(sprite.flashStrength(now()), 1.0f);
        int shown = 0;
        // The counter rises for each frame that ends with the flash still showing, and the
        // increment is never zero, so it does not change the condition. The moment of the hit
        // itself is not counted, because runFor runs a frame before it asks.
        const double flash = lasts(f, [&] { return sprite.flashStrength(now()) > 0 && ++shown; });
        EXPECT_GE(flash, kHitFlashSeconds);
        EXPECT_LE(flash, kHitFlashSeconds + f.dt + f.jitter);
        // At 20 Hz two such frames mean that the flash is still visible 0.1 s after the hit.
        EXPECT_GE(shown, 2) << "frames drawn with the flash after the hit's own";
    }
}

// What a player does to learn each hint, as the stick, the attack button and a finger do it.
struct Lesson {
    const char* teaches;
    const char* hint; // the bubble that shows it
};
const Lesson kLessons[] = {
    {"attack", "/HUD/Hints/Start/Attack"},
    {"move", "/HUD/Hints/Move"},
    {"climb", "/HUD/Hints/Climb"},
    {"swap", "/HUD/Hints/Swap"},
};

class Hints : public Feedback {
protected:
    // A new game on a fresh installation that no enemy can end while the hints wait.
    void newHintGame() {
        newGame();
        GameManager::instance->PlayerHealth = 1000;
    }
    const firstGameHints& hints() { return *object("/HUD/Hints").getComponent<firstGameHints>(); }
    void idle(const FrameTime& f, double seconds) {
        runFor(f, seconds, [] { return false; });
    }
    // Does what `teaches` asks, as a player would.
    void act(const FrameTime& f, const std::string& teaches) {
        if (teaches == "attack") {
            apply(gw::InputAction::Kind::Down, "/HUD/AttackButton");
            frame(f);
            apply(gw::InputAction::Kind::Up, "/HUD/AttackButton");
        } else if (teaches == "move") {
            engine.input().setAxis("Horizontal", 1);
            idle(f, 0.3);
            engine.input().setAxis("Horizontal", 0);
        } else if (teaches == "climb") {
            // Where the stairs take the hero: the first ledge (the climb itself: ClimbingTheStairs...).
            ControlActiveCharacter::activeHero()->setPosition({20, -22 + 1, 0});
        } else if (teaches == "swap") {
            tapOn("/HUD/SelectMage");
            idle(f, 0.6); // a swap completes half a second after the tap
        }
        frame(f);
    }
    // A finger's tap at the middle of the widget at `path` (1280 x 720).
    void tapOn(const std::string& path) {
        const gw::ScreenRect r = object(path).getComponent<gw::UiRect>()->screenRect(1280, 720);
        engine.input().queue({gw::PointerEvent::Kind::Tap, 0, r.x + r.w / 2, r.y + r.h / 2});
    }
    bool shown(const char* path) { return object(path).activeInHierarchy(); }
    // Does what the showing hint teaches and waits (its reading time at most) for the next.
    void learn(const FrameTime& f, const std::string& teaches) {
        const int was = hints().showing();
        act(f, teaches);
        runFor(f, hints().minSeconds + 0.1, [&] { return hints().showing() != was; });
    }
};

TEST_F(Hints, EachHintStaysUntilThePlayerHasDoneWhatItTeachesAtEveryFrameTime) {
    for (const FrameTime& f : kFrameTimes) {
        SCOPED_TRACE(f.name);
        trace.clear();
        newHintGame();
        frame(f);
        // From the first frame: the goal, and the attack beside its button.
        EXPECT_EQ(hints().showing(), 0);
        EXPECT_TRUE(shown("/HUD/Hints/Start/Goal"));
        EXPECT_EQ(label("/HUD/Hints/Start/Goal/Text").text(), "Guard the tomb stone");
        for (std::size_t i = 0; i < std::size(kLessons); ++i) {
            const Lesson& lesson = kLessons[i];
            SCOPED_TRACE(lesson.teaches);
            // Long past the reading time, not done yet: it stays, and the game runs.
            idle(f, 6);
            EXPECT_EQ(hints().showing(), static_cast<int>(i));
            EXPECT_TRUE(shown(lesson.hint));
            EXPECT_EQ(engine.time().timeScale(), 1.0f);
            EXPECT_EQ(engine.store().get("HintsShown"), i + 1 == std::size(kLessons) ? 1 : 0);
            act(f, lesson.teaches);
            EXPECT_TRUE(hints().done(static_cast<hintAction>(i + 1)));
            EXPECT_FALSE(shown(lesson.hint)) << "done, and it stays";
            if (i + 1 < std::size(kLessons)) {
                EXPECT_EQ(hints().showing(), static_cast<int>(i + 1));
                EXPECT_TRUE(shown(kLessons[i + 1].hint));
            }
        }
        EXPECT_FALSE(object("/HUD/Hints").activeSelf()) << "all taught";
        int stored = 0;
        for (const json& e : events("store")) stored += e["key"] == "HintsShown";
        EXPECT_EQ(stored, 1);
    }
}

TEST_F(Hints, AHintShowsLongEnoughToReadAndGivesWayAfterItsPatienceAtEveryFrameTime) {
    for (const FrameTime& f : kFrameTimes) {
        SCOPED_TRACE(f.name);
        newHintGame();
        const firstGameHints& h = hints();
        const double late = f.dt + f.jitter;
        frame(f);
        // Moving while the first hint shows: the stick's hint, when it comes, shows its reading time only.
        act(f, "move");
        learn(f, "attack");
        ASSERT_EQ(h.showing(), 1);
        double from = engine.time().gameTime();
        runFor(f, 5, [&] { return h.showing() != 1; });
        const double readTime = engine.time().gameTime() - from;
        EXPECT_GE(readTime, h.minSeconds);
        EXPECT_LE(readTime, h.minSeconds + late);
        // Nobody climbs: the stairs' hint gives way to the next after its patience.
        ASSERT_EQ(h.showing(), 2);
        from = engine.time().gameTime();
        runFor(f, 60, [&] { return h.showing() != 2; });
        const double waited = engine.time().gameTime() - from;
        EXPECT_EQ(h.showing(), 3);
        EXPECT_GE(waited, h.patience);
        EXPECT_LE(waited, h.patience + late);
    }
}

TEST_F(Hints, TheStairsHintGoesWhenTheHeroClimbsThem) {
    newHintGame();
    const FrameTime f = kFrameTimes[3];
    frame(f);
    learn(f, "attack");
    learn(f, "move");
    ASSERT_EQ(hints().showing(), 2);
    // Right to the foot of the hill, then up the stairs, as the stick does it.
    engine.input().setAxis("Horizontal", 1);
    engine.input().setAxis("Vertical", 1);
    EXPECT_TRUE(runFor(f, 10, [&] { return hints().showing() == 3; }));
    EXPECT_GT(ControlActiveCharacter::activeHero()->position().y, -36 + hints().climbRise);
}

TEST_F(Hints, HintsBehindThePauseOrGameOverPanelStepAsideAndWait) {
    newHintGame();
    const FrameTime f = kFrameTimes[3];
    idle(f, 2);
    apply(gw::InputAction::Kind::Command, "/Managers/GameManager", "activeMenuRestartAndMainMenuGame");
    frame(f);
    EXPECT_FALSE(shown("/HUD/Hints/Start/Attack"));
    idle(f, 30); // frozen: the hint's patience does not run out
    apply(gw::InputAction::Kind::Command, "/Managers/GameManager", "resumeGame");
    frame(f);
    EXPECT_EQ(hints().showing(), 0);
    EXPECT_TRUE(shown("/HUD/Hints/Start/Attack"));
    GameManager::instance->PlayerHealth = 0;
    GameManager::instance->changeHealth();
    frame(f);
    EXPECT_FALSE(shown("/HUD/Hints/Start/Attack"));
}

TEST_F(Hints, TheyCountAsSeenOnlyOnceEveryOneWasShown) {
    const FrameTime f = kFrameTimes[3];
    // The player leaves for the menu while hint `leaveAt` shows (a tap brings the next one).
    for (int leaveAt = 0; leaveAt < 4; ++leaveAt) {
        SCOPED_TRACE("left at hint " + std::to_string(leaveAt));
        newHintGame();
        frame(f);
        for (int i = 0; i < leaveAt; ++i) {
            tapOn(kLessons[i].hint);
            frame(f);
        }
        ASSERT_EQ(hints().showing(), leaveAt);
        EXPECT_EQ(engine.time().timeScale(), 1.0f);
        apply(gw::InputAction::Kind::Command, "/Managers/GameManager", "toMainMenu");
        frame(f);
        apply(gw::InputAction::Kind::Command, "/Managers/GameManager", "loadSceneManin");
        frame(f);
        frame(f);
        const bool allShown = leaveAt == 3;
        EXPECT_EQ(engine.store().get("HintsShown"), allShown ? 1 : 0);
        EXPECT_EQ(object("/HUD/Hints").activeSelf(), !allShown) << "the next game";
        if (!allShown) { EXPECT_EQ(hints().showing(), 0) << "from the start again"; }
    }
}

TEST_F(Hints, HowToPlayOnTheMenuShowsThemAgain) {
    const FrameTime f = kFrameTimes[3];
    engine.setStore(std::make_unique<gw::MemoryIntStore>());
    engine.store().set("HintsShown", 1);
    loadScene(0);
    frame(f);
    tapOn("/HUD/Play");
    frame(f);
    frame(f);
    ASSERT_EQ(engine.scene().index(), 1);
    EXPECT_FALSE(object("/HUD/Hints").activeSelf()) << "PLAY: seen already";
    loadScene(0);
    frame(f);
    EXPECT_EQ(text("/HUD/HowToPlay/Label"), "HOW TO PLAY");
    tapOn("/HUD/HowToPlay");
    frame(f);
    frame(f);
    ASSERT_EQ(engine.scene().index(), 1);
    ASSERT_TRUE(object("/HUD/Hints").activeSelf());
    EXPECT_EQ(hints().showing(), 0);
    EXPECT_EQ(engine.store().get("HintsShown"), 0);
    // Taught to the end once more, they count as seen again.
    for (const Lesson& lesson : kLessons) learn(f, lesson.teaches);
    EXPECT_FALSE(object("/HUD/Hints").activeSelf());
    EXPECT_EQ(engine.store().get("HintsShown"), 1);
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
    // Starting with 3 points shortens the game, yet it must last long enough for two kinds of
    // enemy to die, which is checked below.
    GameManager::instance->PlayerHealth = 3;
    const FrameTime f{"20 Hz", 0.05};
    runFor(f, 1, [] { return false; });
    apply(gw::InputAction::Kind::Down, "/HUD/AttackButton"); // the archer shoots all game long
    ASSERT_TRUE(runFor(f, 600, [] { return GameManager::instance->isGameOver(); }));
    // One more frame after the end, so that the panel has had a frame to fill in its labels before
    // they are read.
    frame(f);
    const GameManager& gm = *GameManager::instance;
    const std::string result = "/HUD/WaveMenu/GameOver/Result/";
    EXPECT_TRUE(object(result + "Wave").activeInHierarchy());
    EXPECT_EQ(label(result + "Wave").text(), "WAVE " + std::to_string(gm.wave));
    EXPECT_EQ(label(result + "Best").text(), "BEST " + std::to_string(engine.store().get("TopWave")));
    // The kills are counted from the death events, which gives a figure to hold against the labels
    // that does not come from the panel itself.
    std::map<std::string, int> deaths;
    for (const json& e : events("death")) ++deaths[e["kind"].get<std::string>()];
    EXPECT_GE(deaths.size(), 2u) << "a game long enough to kill several kinds";
    for (const char* kind : {"boy", "girl", "frightened", "punk"}) {
        // Looking up a kind with no deaths creates a 0 in the map, so its label must read 0 and
        // not be empty.
        EXPECT_EQ(label(result + kind + "Kills").text(), std::to_string(deaths[kind])) << kind;
        EXPECT_EQ(object(result + kind + "Icon").getComponent<gw::FillImage>()->sprite(), kind);
    }
}

TEST_F(Feedback, NewBestShowsOnTheGameOverPanelOnlyWhenTheStoredBestRose) {
    // The stored best before the game, and how long it lasts: the record is kept from wave 2 on,
    // which the wave tick at 20 s brings.
    const struct {
        std::int32_t storedBefore;
        double seconds;
        bool rose;
    } cases[] = {{0, 1, false}, {0, 21, true}, {2, 21, false}, {40, 21, false}};
    const std::string result = "/HUD/WaveMenu/GameOver/Result/";
    for (const FrameTime& f : kFrameTimes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", best before " + std::to_string(c.storedBefore) + ", " +
                         std::to_string(c.seconds) + " s");
            trace.clear();
            engine.setStore(std::make_unique<gw::MemoryIntStore>());
            engine.store().set("TopWave", c.storedBefore);
            loadScene(1);
            runFor(f, c.seconds, [] { return false; });
            GameManager::instance->PlayerHealth = 0; // the last point, as an enemy takes it
            GameManager::instance->changeHealth();
            frame(f); // the panel's first frame, as when an enemy takes the point within one
            const double overAt = now();
            const newBestMoment& moment = *object("/Feedback").getComponent<newBestMoment>();
            double shownAt = -1;
            runFor(f, 3, [&] {
                if (shownAt < 0 && object(result + "NewBest").activeInHierarchy()) shownAt = now() - overAt;
                return false;
            });
            EXPECT_EQ(shownAt >= 0, c.rose);
            EXPECT_EQ(object(result + "Best").activeInHierarchy(), !c.rose);
            int cheers = 0;
            for (const json& e : events("sound")) cheers += e["clip"] == "new_best";
            EXPECT_EQ(cheers, c.rose ? 1 : 0);
            if (c.rose) {
                EXPECT_EQ(label(result + "NewBest").text(), "NEW BEST!");
                EXPECT_GE(shownAt, moment.delay) << "after the game-over phrase's start";
                EXPECT_LE(shownAt, moment.delay + f.dt + f.jitter);
            }
        }
    }
}

TEST_F(Feedback, ALostPointVibratesTheDeviceOnlyWhileTheSoundIsOn) {
    const FrameTime f = kFrameTimes[3];
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        newGame();
        frame(f);
        if (!soundOn) apply(gw::InputAction::Kind::Command, "/Managers/GameManager", "cancelAndResumeSound");
        ASSERT_EQ(engine.audio().listenerVolume(), soundOn ? 1.0f : 0.0f);
        const long before = engine.haptics().pulses();
        runFor(f, 2, [] { return false; });
        EXPECT_EQ(engine.haptics().pulses(), before) << "nothing lost, nothing felt";
        GameManager::instance->PlayerHealth -= 1;
        frame(f);
        EXPECT_EQ(engine.haptics().pulses(), before + (soundOn ? 1 : 0));
        if (soundOn) { EXPECT_EQ(engine.haptics().lastMilliseconds(), 120); }
        if (!soundOn) apply(gw::InputAction::Kind::Command, "/Managers/GameManager", "cancelAndResumeSound");
    }
}

TEST_F(Feedback, EveryButtonClicksButTheAttackButtonAndAClickOutlivesTheSceneItLoads) {
    for (const int scene : {0, 1}) {
        loadScene(scene);
        int buttons = 0;
        engine.scene().forEachObject([&](gw::SceneObject& o) {
            if (const gw::Button* b = o.getComponent<gw::Button>()) {
                ++buttons;
                EXPECT_EQ(b->clickSound(), o.path() == "/HUD/AttackButton" ? "" : "button_click") << o.path();
            }
        });
        EXPECT_GE(buttons, scene == 0 ? 3 : 8);
    }
    auto* backend = dynamic_cast<gw::RecordingAudioBackend*>(&engine.audio().backend());
    ASSERT_NE(backend, nullptr);
    loadScene(0);
    const FrameTime f = kFrameTimes[3];
    frame(f);
    backend->clear();
    const gw::ScreenRect play = object("/HUD/Play").getComponent<gw::UiRect>()->screenRect(1280, 720);
    engine.input().queue({gw::PointerEvent::Kind::Tap, 0, play.x + play.w / 2, play.y + play.h / 2});
    frame(f);
    frame(f);
    ASSERT_EQ(engine.scene().index(), 1);
    int clicks = 0;
    for (const gw::AudioCall& call : backend->calls()) {
        if (call.sourceId != gw::AudioSystem::kInterfaceSourceId) continue;
        EXPECT_EQ(call.kind, gw::AudioCall::Kind::Play) << "the game scene's load stops no click";
        clicks += call.clip == "button_click";
    }
    EXPECT_EQ(clicks, 1);
}

TEST(FeedbackSceneContract, ARisingTextWithoutItsLabelIsNamedAndTheSceneIsRefused) {
    gw::registerEngineTypes();
    game::registerGameTypes();
    gw::Engine engine(gw::Engine::Options{.seed = 1, .quietLog = true});
    std::vector<std::string> errors;
    // The smallest scene that breaks the rule: one object with a risingText and no TextLabel
    // beside it.
    const char* scene = R"({"objects": [{"name": "Popup", "components": [{"type": "risingText"}]}]})";
    engine.scene().setDeferAwake(true); // as a scene load does: the check runs before creation hooks
    EXPECT_FALSE(gw::SceneLoader::loadText(scene, "popup.json", engine.scene(), errors));
    // The whole message is compared, including the file name handed to loadText, so a change of
    // wording in the check must be made here too.
    EXPECT_NE(std::find(errors.begin(), errors.end(), "popup.json: /Popup: risingText needs a TextLabel on its object"),
              errors.end())
        << (errors.empty() ? "no problem reported" : errors.front());
}

} // namespace
} // namespace gwtest
