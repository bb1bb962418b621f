// Headless games through the sim runner on the shipped scenes: a seed and an input give one
// trace, byte for byte, also with other games running on other threads, and a recorded run
// replays to it; the built-in player holds out to wave 15 with every hero class.
#include "game/AutoPlayer.hpp"
#include "game/RunSummary.hpp"
#include "game/game_types.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace gwtest {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class HeadlessGame : public ::testing::Test {
protected:
    HeadlessGame() {
        gw::registerEngineTypes();
        gw::registerGameTypes();
        std::filesystem::create_directories(dir);
    }
    ~HeadlessGame() override { std::filesystem::remove_all(dir); }

    // Large frames keep the runs short; the physics steps stay 0.02 s whatever the frame.
    gw::HeadlessOptions game(double seconds, std::uint64_t seed) const {
        gw::HeadlessOptions o;
        o.sceneIndex = 1;
        o.sceneDir = std::string(GW_SOURCE_DIR) + "/scenes";
        o.seconds = seconds;
        o.dt = 0.05;
        o.seed = seed;
        o.memoryStore = true;
        o.quiet = true;
        o.summary = false;
        return o;
    }
    int run(gw::HeadlessOptions o, std::string* summary = nullptr) {
        std::ostringstream out, err;
        const int code = gw::HeadlessRunner(std::move(o)).run(out, err);
        EXPECT_EQ(err.str(), "");
        if (summary) *summary = out.str();
        return code;
    }
    static std::function<std::unique_ptr<gw::InputSource>()> bot(classCharacter c) {
        return [c] { return std::make_unique<gw::AutoPlayer>(c); };
    }

    // One folder a test: ctest runs the tests of a suite side by side.
    const std::string dir = ::testing::TempDir() + "gw_headless_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(HeadlessGame, TheSameSeedAndInputGiveTheSameTraceAndARecordReplaysIt) {
    // A script (pause and resume, a hero swap) and the bot's own input on top.
    const std::string script = dir + "/input.txt";
    std::ofstream(script) << "4 command /Managers/GameManager.activeMenuRestartAndMainMenuGame\n"
                             "5 command /Managers/GameManager.resumeGame\n"
                             "12 tap /HUD/SelectWarrior\n";
    auto scripted = [&](const std::string& trace) {
        gw::HeadlessOptions o = game(45, 1234);
        o.inputFile = script;
        o.autoplay = bot(classCharacter::Mage);
        o.traceFile = trace;
        return o;
    };
    ASSERT_EQ(run(scripted(dir + "/a.jsonl")), 0);
    gw::HeadlessOptions recording = scripted(dir + "/b.jsonl");
    recording.recordFile = dir + "/run.replay";
    ASSERT_EQ(run(recording), 0);
    const std::string first = slurp(dir + "/a.jsonl");
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 100);
    for (const char* event : {"\"hit\"", "\"death\"", "\"waveTick\"", "\"timeScale\""})
        EXPECT_NE(first.find(event), std::string::npos) << event;
    EXPECT_EQ(first, slurp(dir + "/b.jsonl"));

    gw::HeadlessOptions replay = game(1, 1); // the record's own settings win
    replay.replayFile = dir + "/run.replay";
    replay.autoplay = bot(classCharacter::Archer); // a replay never asks the bot
    replay.traceFile = dir + "/c.jsonl";
    ASSERT_EQ(run(replay), 0);
    EXPECT_EQ(first, slurp(dir + "/c.jsonl"));
}

// A run stopped at game over records the frames it ran, so its replay stops at the same place.
TEST_F(HeadlessGame, ARunStoppedAtGameOverReplaysToTheSameEnd) {
    gw::HeadlessOptions o = game(600, 77);
    o.untilGameOver = true;
    o.observer = [] { return std::make_unique<gw::RunSummary>(); };
    o.traceFile = dir + "/lost.jsonl";
    o.recordFile = dir + "/lost.replay";
    ASSERT_EQ(run(o), 0);
    const std::string lost = slurp(dir + "/lost.jsonl");
    std::string lastHealth = lost.substr(lost.rfind("{\"event\":\"health\""));
    lastHealth.resize(lastHealth.find('\n'));
    const nlohmann::json last = nlohmann::json::parse(lastHealth);
    EXPECT_LE(last["value"].get<int>(), 0);
    std::ifstream record(dir + "/lost.replay");
    std::string header;
    std::getline(record, header);
    EXPECT_LT(nlohmann::json::parse(header)["frames"].get<long>(), 600 * 20); // stopped early

    gw::HeadlessOptions replay = game(1, 1);
    replay.replayFile = dir + "/lost.replay";
    replay.traceFile = dir + "/replayed.jsonl";
    ASSERT_EQ(run(replay), 0);
    EXPECT_EQ(lost, slurp(dir + "/replayed.jsonl"));
}

TEST_F(HeadlessGame, AutoplayHoldsOutToWaveFifteenWithEveryClass) {
    for (classCharacter c : {classCharacter::Archer, classCharacter::Mage, classCharacter::Warrior}) {
        SCOPED_TRACE(static_cast<int>(c));
        // Wave 15 begins 280 s into the game, plus a real second of pause at each tick from wave 3.
        gw::HeadlessOptions o = game(295, 1);
        o.autoplay = bot(c);
        o.untilGameOver = true;
        o.summary = true;
        o.observer = [] { return std::make_unique<gw::RunSummary>(); };
        std::string summary;
        ASSERT_EQ(run(o, &summary), 0);
        EXPECT_NE(summary.find("wave reached: 15 "), std::string::npos) << summary;
        EXPECT_EQ(summary.find("health left: 0"), std::string::npos) << summary;
        EXPECT_NE(summary.find("boy "), std::string::npos) << summary; // kills counted by kind
    }
}

// Several games at once, one a thread: each is a pure function of its seed, scene, overrides and
// input, so its trace and final dump are the bytes it gives when the games run one after another.
struct ParallelGame {
    const char* name;
    int scene;
    double seconds;
    std::uint64_t seed;
    std::optional<classCharacter> hero; // none: nobody plays
    std::vector<const char*> sets;
};

// Different seeds, heroes, overrides and starts (the menu loads the game: a scene load hands the
// singletons over); the warrior's long game reaches wave 20 and its interstitial.
const ParallelGame kParallelGames[] = {
    {"warrior", 1, 400, 2, classCharacter::Warrior, {}},
    {"archer-fast-waves", 1, 150, 1, classCharacter::Archer, {"/Managers/spawnEnemys.spawnEnemys.TimerVave=12"}},
    {"mage-from-menu", 0, 150, 3, classCharacter::Mage, {}},
    {"idle-frail", 1, 150, 1, std::nullopt, {"/Managers/GameManager.GameManager.PlayerHealth=3"}},
    {"archer-same-seed", 1, 150, 1, classCharacter::Archer, {}},
};

TEST_F(HeadlessGame, GamesOnThreadsGiveTheBytesOfTheSameGamesOneAfterAnother) {
    // Writes `<dir>/<prefix>-<name>.{trace,dump}`; the exit code.
    auto play = [this](const ParallelGame& g, const std::string& prefix) {
        gw::HeadlessOptions o = game(g.seconds, g.seed);
        o.sceneIndex = g.scene;
        for (const char* text : g.sets) {
            gw::SceneOverride ov;
            std::string error;
            if (!gw::SceneOverride::parse(text, ov, error)) return -1;
            o.overrides.push_back(ov);
        }
        if (g.hero) o.autoplay = bot(*g.hero);
        const std::string base = dir + "/" + prefix + "-" + g.name;
        o.traceFile = base + ".trace";
        o.dumpFile = base + ".dump";
        std::ostringstream out, err;
        return gw::HeadlessRunner(std::move(o)).run(out, err);
    };
    for (const ParallelGame& g : kParallelGames) ASSERT_EQ(play(g, "alone"), 0) << g.name;

    std::vector<int> codes(std::size(kParallelGames), -1);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(kParallelGames); ++i)
        threads.emplace_back([&, i] { codes[i] = play(kParallelGames[i], "threaded"); });
    for (auto& t : threads) t.join();

    for (std::size_t i = 0; i < std::size(kParallelGames); ++i) {
        const std::string name = kParallelGames[i].name;
        SCOPED_TRACE(name);
        ASSERT_EQ(codes[i], 0);
        const std::string trace = slurp(dir + "/alone-" + name + ".trace");
        EXPECT_GT(trace.size(), 5000u);
        EXPECT_TRUE(trace == slurp(dir + "/threaded-" + name + ".trace"));
        EXPECT_TRUE(slurp(dir + "/alone-" + name + ".dump") == slurp(dir + "/threaded-" + name + ".dump"));
    }
    // The overrides reached only their own game, the interstitial only the long one.
    EXPECT_NE(slurp(dir + "/alone-idle-frail.dump").find("\"PlayerHealth\": 0"), std::string::npos);
    EXPECT_NE(slurp(dir + "/alone-warrior.trace").find("\"call\":\"show\""), std::string::npos);
    EXPECT_NE(slurp(dir + "/alone-archer-fast-waves.trace"), slurp(dir + "/alone-archer-same-seed.trace"));
}

TEST(AutoPlayerClass, NamesTheThreeClassesInAnyCase) {
    const struct {
        const char* name;
        bool ok;
        classCharacter c;
    } cases[] = {{"archer", true, classCharacter::Archer}, {"Mage", true, classCharacter::Mage},
                 {"WARRIOR", true, classCharacter::Warrior}, {"knight", false, classCharacter::Archer},
                 {"", false, classCharacter::Archer}};
    for (const auto& k : cases) {
        classCharacter c = classCharacter::Archer;
        EXPECT_EQ(gw::AutoPlayer::parseClass(k.name, c), k.ok) << k.name;
        if (k.ok) {
            EXPECT_EQ(c, k.c) << k.name;
        }
    }
}

} // namespace
} // namespace gwtest
