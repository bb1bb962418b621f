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
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

using namespace game;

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
        game::registerGameTypes();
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
        return [c] { return std::make_unique<game::AutoPlayer>(c); };
    }

    // One folder a test: ctest runs the tests of a suite side by side.
    const std::string dir =
        ::testing::TempDir() + "gw_headless_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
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
    o.observer = [] { return std::make_unique<game::RunSummary>(); };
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
        o.observer = [] { return std::make_unique<game::RunSummary>(); };
        std::string summary;
        ASSERT_EQ(run(o, &summary), 0);
        EXPECT_NE(summary.find("wave reached: 15 "), std::string::npos) << summary;
        EXPECT_EQ(summary.find("health left: 0"), std::string::npos) << summary;
        EXPECT_NE(summary.find("boy "), std::string::npos) << summary; // kills counted by kind
    }
}

// With failing ad loads a restart asks for an interstitial that never loads, so the game is never
// suspended; a record keeps the setting, so its replay fails the same loads.
TEST_F(HeadlessGame, FailingAdLoadsNeverShowAndReplayTheSame) {
    const std::string script = dir + "/input.txt";
    std::ofstream(script) << "f2 command /Managers/GameManager.restartGame\n";
    auto calls = [&](const std::string& trace) {
        std::vector<std::string> out;
        std::istringstream lines(slurp(trace));
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json e = nlohmann::json::parse(line);
            if (e["event"] == "ad") out.push_back(e["call"]);
        }
        return out;
    };
    gw::HeadlessOptions o = game(10, 4);
    o.inputFile = script;
    o.adsFailLoads = true;
    o.traceFile = dir + "/failing.jsonl";
    o.recordFile = dir + "/run.replay";
    ASSERT_EQ(run(o), 0);
    const std::vector<std::string> failing = calls(dir + "/failing.jsonl");
    EXPECT_NE(std::find(failing.begin(), failing.end(), "load"), failing.end());
    EXPECT_EQ(std::find(failing.begin(), failing.end(), "loaded"), failing.end());
    EXPECT_EQ(std::find(failing.begin(), failing.end(), "show"), failing.end());

    gw::HeadlessOptions replay = game(1, 1);
    replay.replayFile = dir + "/run.replay";
    replay.traceFile = dir + "/replayed.jsonl";
    ASSERT_EQ(run(replay), 0);
    EXPECT_EQ(slurp(dir + "/failing.jsonl"), slurp(dir + "/replayed.jsonl"));

    o.adsFailLoads = false;
    o.recordFile.clear();
    o.traceFile = dir + "/serving.jsonl";
    ASSERT_EQ(run(o), 0);
    const std::vector<std::string> serving = calls(dir + "/serving.jsonl");
    EXPECT_NE(std::find(serving.begin(), serving.end(), "show"), serving.end());
}

// A full dump shows what a plain one leaves out: private state, pending timers and the templates.
TEST_F(HeadlessGame, AFullDumpAddsPrivateStateTimersAndTemplates) {
    gw::HeadlessOptions o = game(200, 2); // past wave 8: the bands have drifted
    o.autoplay = bot(classCharacter::Warrior);
    o.dumpFile = dir + "/plain.json";
    ASSERT_EQ(run(o), 0);
    o.dumpFile = dir + "/all.json";
    o.dumpAll = true;
    ASSERT_EQ(run(o), 0);
    const nlohmann::json plain = nlohmann::json::parse(slurp(dir + "/plain.json"));
    const nlohmann::json all = nlohmann::json::parse(slurp(dir + "/all.json"));
    EXPECT_FALSE(plain.contains("templates"));
    auto component = [](const nlohmann::json& dump, const std::string& path, const std::string& type) {
        for (const auto& obj : dump["objects"])
            if (obj["path"] == path)
                for (const auto& c : obj["components"])
                    if (c["type"] == type) return c;
        return nlohmann::json();
    };
    const nlohmann::json director = component(all, "/Managers/spawnEnemys", "spawnEnemys");
    const nlohmann::json& hidden = director["(private)"];
    ASSERT_EQ(hidden["bands"].size(), 4u);
    EXPECT_LT(hidden["bands"][0][1].get<int>(), 40); // the first band has shrunk from 1-40
    EXPECT_EQ(hidden["bands"][3][1], 100);
    EXPECT_GT(hidden["countWaveAd"].get<int>(), 1);
    std::vector<std::string> timers;
    for (const auto& call : director["(scheduled)"]) timers.push_back(call["method"]);
    EXPECT_EQ(timers, (std::vector<std::string>{"timerInWave", "timerWave"}));
    EXPECT_TRUE(component(all, "/Warrior/HitZone", "defaultAttackWarrior")["(private)"].contains("count"));
    // The plain fields are the plain dump's, and the enemy templates (sped up) are there.
    nlohmann::json fieldsOnly = director;
    fieldsOnly.erase("(private)");
    fieldsOnly.erase("(scheduled)");
    EXPECT_EQ(fieldsOnly, component(plain, "/Managers/spawnEnemys", "spawnEnemys"));
    std::vector<std::string> templates;
    for (const auto& t : all["templates"]) templates.push_back(t["path"]);
    for (const char* kind : {"boy", "girl", "frightened", "punk"})
        EXPECT_NE(std::find(templates.begin(), templates.end(), kind), templates.end()) << kind;
}

// A resize mid-run reaches the camera fit (800 x 480 fits at size 52), and a record replays it.
TEST_F(HeadlessGame, AScreenActionResizesTheScreenMidRunAndReplays) {
    const std::string script = dir + "/input.txt";
    std::ofstream(script) << "f10 screen 800x480\n";
    gw::HeadlessOptions o = game(2, 3);
    o.inputFile = script;
    o.dumpFile = dir + "/scripted.json";
    o.recordFile = dir + "/run.replay";
    ASSERT_EQ(run(o), 0);
    gw::HeadlessOptions replay = game(1, 1);
    replay.replayFile = dir + "/run.replay";
    replay.dumpFile = dir + "/replayed.json";
    ASSERT_EQ(run(replay), 0);
    const std::string dump = slurp(dir + "/scripted.json");
    EXPECT_NE(dump.find("\"orthographicSize\": 52.0"), std::string::npos);
    EXPECT_EQ(dump, slurp(dir + "/replayed.json"));
}

// One frame count: frames behind an interstitial count like any other, so a script's command at
// fN (run once N frames have run) is traced at frame N and --frames F ends at dump frame F.
TEST_F(HeadlessGame, ScriptFramesTraceFramesAndFramesRunAreOneCountThroughAnInterstitial) {
    const std::string script = dir + "/input.txt";
    std::ofstream(script) << "f2 command /Managers/GameManager.restartGame\n"             // asks for an interstitial
                             "f200 command /Managers/GameManager.cancelAndResumeSound\n"; // a "volume" event
    gw::HeadlessOptions o = game(1, 5);
    o.seconds.reset();
    o.frames = 250;
    o.inputFile = script;
    o.traceFile = dir + "/t.jsonl";
    o.dumpFile = dir + "/d.json";
    ASSERT_EQ(run(o), 0);
    std::istringstream trace(slurp(dir + "/t.jsonl"));
    long shownAt = -1, volumeAt = -1;
    for (std::string line; std::getline(trace, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        if (e["event"] == "ad" && e["call"] == "show") shownAt = e["frame"];
        if (e["event"] == "volume") volumeAt = e["frame"];
    }
    EXPECT_GT(shownAt, 2);
    EXPECT_LT(shownAt, 100);
    EXPECT_EQ(volumeAt, 200);
    EXPECT_EQ(nlohmann::json::parse(slurp(dir + "/d.json"))["frame"], 250);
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
    std::map<std::string, std::string> errors; // what a failed game wrote, by file name
    std::mutex errorsLock;
    auto play = [&](const ParallelGame& g, const std::string& prefix) {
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
        const int code = gw::HeadlessRunner(std::move(o)).run(out, err);
        if (code != 0) {
            std::lock_guard<std::mutex> hold(errorsLock);
            errors[prefix + "-" + g.name] = err.str();
        }
        return code;
    };
    for (const ParallelGame& g : kParallelGames)
        ASSERT_EQ(play(g, "alone"), 0) << g.name << ": " << errors[std::string("alone-") + g.name];

    std::vector<int> codes(std::size(kParallelGames), -1);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(kParallelGames); ++i)
        threads.emplace_back([&, i] { codes[i] = play(kParallelGames[i], "threaded"); });
    for (auto& t : threads) t.join();

    for (std::size_t i = 0; i < std::size(kParallelGames); ++i) {
        const std::string name = kParallelGames[i].name;
        SCOPED_TRACE(name);
        ASSERT_EQ(codes[i], 0) << errors["threaded-" + name];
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
    } cases[] = {{"archer", true, classCharacter::Archer},
                 {"Mage", true, classCharacter::Mage},
                 {"WARRIOR", true, classCharacter::Warrior},
                 {"knight", false, classCharacter::Archer},
                 {"", false, classCharacter::Archer}};
    for (const auto& k : cases) {
        classCharacter c = classCharacter::Archer;
        EXPECT_EQ(game::AutoPlayer::parseClass(k.name, c), k.ok) << k.name;
        if (k.ok) { EXPECT_EQ(c, k.c) << k.name; }
    }
}

} // namespace
} // namespace gwtest
