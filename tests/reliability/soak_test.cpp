// Soak: the game scene played for hours of game time by a simple bot, left idle to game over then
// restarted many times over, a game that never ends played past wave 3,000, and the game binary run
// with its own autoplay bot. Resident memory stays flat after warm-up, the live object count
// stays bounded and every restart starts from the same count; the ASan build adds LeakSanitizer.
// Lengths come from the environment (make soak: two hours, 100 restarts, 3,000 waves); the
// defaults keep `make test` short.

#include "scratch_folder.hpp"

#include "game/AutoPlayer.hpp"
#include "flow/GameManager.hpp"
#include "game/game_types.hpp"
#include "hero/instanceChangeCharacter.hpp"
#include "hero/playerAttack.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace game;

namespace gwtest {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsan = true; // freed memory sits in quarantine: resident size says nothing here
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

constexpr double kDt = 0.05;
constexpr double kMiB = 1024.0 * 1024.0;

double envNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The shipped scenes, or GW_SOAK_SCENES (a folder with menu.json and game.json).
fs::path sceneFolder() {
    if (const char* dir = std::getenv("GW_SOAK_SCENES"); dir && *dir) return dir;
    return fs::path(GW_SOURCE_DIR) / "scenes";
}

class Soak : public testing::Test {
protected:
    void SetUp() override {
        gw::registerEngineTypes();
        game::registerGameTypes();
        scenes_ = sceneFolder();
        // Test fixtures are no stand-in: their enemies never reach a stone, so no game ends.
        ASSERT_NE(readText(scenes_ / "game.json").find("\"GameManager\""), std::string::npos)
            << scenes_ / "game.json"
            << " does not hold the game";
        engine_.setScenePaths(gw::scenePathsIn(scenes_.string()));
        std::vector<std::string> errors;
        ASSERT_TRUE(engine_.loadScene(1, &errors)) << (errors.empty() ? "" : errors[0]);
        ASSERT_TRUE(GameManager::instance.exists()) << scenes_ << ": the game scene has no GameManager";
    }

    // Objects of the running scene carrying a component of type T.
    template <class T>
    std::vector<gw::SceneObject*> withComponent() {
        std::vector<gw::SceneObject*> found;
        engine_.scene().forEachObject([&](gw::SceneObject& o) {
            if (o.activeInHierarchy() && o.getComponent<T>()) found.push_back(&o);
        });
        return found;
    }

    void press(gw::SceneObject* o, gw::PointerEvent::Kind kind) {
        if (o) engine_.input().queueDirect(gw::DirectPointerEvent{kind, o->handle()});
    }

    void restart() {
        gw::InputAction a;
        a.kind = gw::InputAction::Kind::Command;
        a.target = GameManager::instance->object().path();
        a.method = "restartGame";
        std::string problem;
        ASSERT_TRUE(gw::applyInputAction(engine_, a, problem)) << problem;
    }

    void report(const char* what, double start, double warm, double end, std::size_t maxLive) {
        std::printf(
            "soak %s: resident %.1f MiB at start, %.1f after warm-up, %.1f at the end%s; live objects at most %zu\n",
            what, start / kMiB, warm / kMiB, end / kMiB, kAsan ? " (ASan: not compared)" : "", maxLive);
        RecordProperty("rssStartMiB", std::to_string(start / kMiB));
        RecordProperty("rssEndMiB", std::to_string(end / kMiB));
        if (!kAsan) {
            // Flat: what the game grew after warm-up is noise, not a leak of objects or buffers.
            EXPECT_LE(end - warm, 4 * kMiB + 0.05 * warm) << what << ": resident memory grew after warm-up";
        }
        EXPECT_TRUE(engine_.failures().empty()) << engine_.failures().front();
    }

    fs::path scenes_;
    gw::Engine engine_{gw::Engine::Options{.seed = 11, .quietLog = true}};
};

TEST_F(Soak, AutoplayForHoursOfGameTime) {
    const double target = envNumber("GW_SOAK_GAME_SECONDS", 120);
    const double start = residentBytes();
    double warm = start, gameSeconds = 0;
    bool warmed = false;
    std::size_t maxLive = 0;
    long frame = 0, games = 1, overSince = -1;
    const long frameCap = static_cast<long>(target / kDt) * 4 + 1000; // frozen menus and restarts included
    for (; gameSeconds < target && frame < frameCap; ++frame) {
        // The bot: walks left and right, holds attack for a few frames out of every ten, swaps the
        // hero every minute; after a game over it restarts two seconds later.
        if (frame % 40 == 0) engine_.input().setAxis("Horizontal", (frame / 40) % 2 ? 1.0f : -1.0f);
        if (frame % 10 == 0 || frame % 10 == 4) {
            const auto attack = withComponent<playerAttack>();
            if (!attack.empty())
                press(attack.front(), frame % 10 == 0 ? gw::PointerEvent::Kind::Down : gw::PointerEvent::Kind::Up);
        }
        if (frame % 1200 == 5) {
            const auto heroes = withComponent<instanceChangeCharacter>();
            if (!heroes.empty())
                press(heroes[static_cast<std::size_t>(frame / 1200) % heroes.size()], gw::PointerEvent::Kind::Tap);
        }
        if (GameManager::instance.exists() && GameManager::instance->isGameOver()) {
            if (overSince < 0) overSince = frame;
            if (frame - overSince == 40) {
                restart();
                ++games;
                overSince = -1;
            }
        }
        engine_.runFrame(kDt);
        gameSeconds += engine_.time().deltaTime();
        maxLive = std::max(maxLive, engine_.scene().liveObjectCount());
        if (!warmed && gameSeconds >= target * 0.1) {
            warmed = true;
            warm = residentBytes();
        }
    }
    EXPECT_GE(gameSeconds, target) << "the game froze for good after " << frame << " frames";
    std::printf("soak autoplay: %.0f s of game time in %ld frames, %ld games\n", gameSeconds, frame, games);
    report("autoplay", start, warm, residentBytes(), maxLive);
    EXPECT_LT(maxLive, 5000u) << "live objects are not bounded";
}

TEST_F(Soak, IdleToGameOverAndRestartLooped) {
    const int restarts = static_cast<int>(envNumber("GW_SOAK_RESTARTS", 4));
    const std::size_t liveAtLoad = engine_.scene().liveObjectCount();
    const double start = residentBytes();
    double warm = start;
    std::size_t maxLive = 0;
    long frames = 0;
    for (int game = 0; game < restarts; ++game) {
        // An idle game ends: enemies reach the stone until the health is gone (an hour at most).
        long f = 0;
        for (; !GameManager::instance->isGameOver() && f < static_cast<long>(3600 / kDt); ++f) {
            engine_.runFrame(kDt);
            maxLive = std::max(maxLive, engine_.scene().liveObjectCount());
        }
        ASSERT_TRUE(GameManager::instance->isGameOver()) << "game " << game << " did not end within an hour";
        frames += f;
        restart();
        engine_.runFrame(kDt); // the load happens at the end of this frame
        ASSERT_TRUE(GameManager::instance.exists());
        ASSERT_FALSE(GameManager::instance->isGameOver())
            << "game " << game << ": the restart did not start a new game";
        EXPECT_EQ(engine_.scene().liveObjectCount(), liveAtLoad)
            << "game " << game << ": a restart keeps objects of the last game";
        if (game == std::max(1, restarts / 10) - 1) warm = residentBytes();
    }
    std::printf("soak idle: %d games to game over and restart, %ld frames\n", restarts, frames);
    report("idle", start, warm, residentBytes(), maxLive);
}

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A game that never ends (health out of reach) played by the built-in bot past wave 3,000 (make
// soak; fewer in make test): enemies twenty times faster by wave 1,000, millions of times by wave
// 3,000 (a frame's step then leaves the world: such enemies are removed, the game goes on), and
// the waves as big as they get. Compared by tenths of the run: the live objects of the last tenth stay within those of
// the second (after warm-up), memory stays flat, and a frame costs about as much CPU late as early.
TEST_F(Soak, AGameThatNeverEndsKeepsRunningForThousandsOfWaves) {
    const int waves = static_cast<int>(envNumber("GW_SOAK_WAVES", 40));
    GameManager::instance->PlayerHealth = 2'000'000'000;
    game::AutoPlayer bot(classCharacter::Archer);
    std::vector<gw::InputAction> actions;
    struct Tenth {
        long frames = 0;
        double cpu = 0;
        std::size_t maxLive = 0;
    };
    std::vector<Tenth> tenths(10);
    const double start = residentBytes();
    double warm = start;
    std::size_t maxLive = 0;
    const int firstWave = GameManager::instance->wave;
    const long frameCap = static_cast<long>(waves * 25 / kDt); // a wave every 20 s, pauses included
    long frame = 0;
    for (; GameManager::instance->wave - firstWave < waves && frame < frameCap; ++frame) {
        const std::size_t tenth =
            std::min<std::size_t>(9, static_cast<std::size_t>((GameManager::instance->wave - firstWave) * 10 / waves));
        const double before = threadCpuSeconds();
        actions.clear();
        bot.decide(engine_, frame, actions);
        for (gw::InputAction& a : actions) {
            std::string problem;
            ASSERT_TRUE(gw::applyInputAction(engine_, a, problem)) << problem;
        }
        engine_.runFrame(kDt);
        Tenth& t = tenths[tenth];
        t.cpu += threadCpuSeconds() - before;
        ++t.frames;
        t.maxLive = std::max(t.maxLive, engine_.scene().liveObjectCount());
        maxLive = std::max(maxLive, t.maxLive);
        if (tenth == 0) warm = residentBytes();
        ASSERT_FALSE(GameManager::instance->isGameOver()) << "the game ended at wave " << GameManager::instance->wave;
        ASSERT_FALSE(engine_.halted()) << "the game halted at wave " << GameManager::instance->wave << ": "
                                       << engine_.haltReasons().front();
    }
    ASSERT_GE(GameManager::instance->wave - firstWave, waves) << "stopped after " << frame << " frames";
    const auto perFrame = [](const Tenth& t) { return t.cpu / static_cast<double>(std::max(1L, t.frames)); };
    const Tenth& early = tenths[1];
    const Tenth& late = tenths[9];
    const double cpuRatio = perFrame(late) / perFrame(early);
    std::printf("soak endless: to wave %d in %ld frames; live objects at most %zu early, %zu late; "
                "CPU a frame %.1f us early, %.1f us late (x%.2f)\n",
                GameManager::instance->wave, frame, early.maxLive, late.maxLive, perFrame(early) * 1e6,
                perFrame(late) * 1e6, cpuRatio);
    RecordProperty("cpuRatioLateEarly", std::to_string(cpuRatio));
    report("endless", start, warm, residentBytes(), maxLive);
    EXPECT_LE(late.maxLive, early.maxLive + early.maxLive / 4) << "live objects grow with the waves";
    // Over a short run the second tenth still has the small early waves; from a few hundred
    // waves on it holds waves of full size. Generous: late frames may cost more, not a multiple.
    if (waves >= 200) { EXPECT_LT(cpuRatio, 2.0) << "frames get slower as the game goes on"; }
}

// The game binary with its own autoplay bot, each hero class, for the soak's length of real time:
// a clean exit (in the ASan build LeakSanitizer fails the exit on a leak) and a bounded peak size.
TEST_F(Soak, TheSimAutoplayBotRunsCleanlyWithEveryClass) {
    const std::string seconds = std::to_string(envNumber("GW_SOAK_GAME_SECONDS", 120));
    ScratchFolder data;
    for (const char* hero : {"archer", "mage", "warrior"}) {
        const std::string log = (data.path() / "sim.log").string();
        std::fflush(nullptr); // the child must not write out what this process has buffered
        const pid_t child = ::fork();
        if (child == 0) {
            if (!std::freopen(log.c_str(), "w", stdout) || !std::freopen(log.c_str(), "a", stderr)) ::_exit(120);
            ::execl(GW_BINARY, GW_BINARY, "sim", "--scene", "1", "--autoplay", hero, "--seconds", seconds.c_str(),
                    "--dt", "0.05", "--seed", "3", "--quiet", "--scene-dir", scenes_.c_str(), "--data-dir",
                    data.path().c_str(), nullptr);
            ::_exit(121);
        }
        int status = 0;
        struct rusage usage {};
        ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << hero << ":\n" << readText(log);
        const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
        std::printf("soak sim --autoplay %s: peak resident %.1f MiB\n", hero, peak / kMiB);
        if (!kAsan) { EXPECT_LT(peak, 64 * kMiB) << hero; }
    }
}

} // namespace
} // namespace gwtest
