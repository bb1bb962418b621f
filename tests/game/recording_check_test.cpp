// Recordings of whole games: a fifteen-minute game with a window's frame times fits in 64 KiB and
// replays to the same trace, and the check a leaderboard runs gives what the game came to.
#include "game/AutoPlayer.hpp"
#include "game/RecordingCheck.hpp"
#include "game/game_types.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/headless/watch_player.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/core/fnv_hash.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Vsync at 60 Hz on a loaded machine: each frame measured up to 2 ms late, and a dropped frame
// about every 16 s.
double lateness(long frame) {
    std::uint32_t x = static_cast<std::uint32_t>(frame) * 2654435761u;
    x ^= x >> 13;
    return (static_cast<double>(x % 4001) - 2000) * 1e-6;
}
double windowFrame(long frame) {
    return (frame % 997 == 996 ? 2.0 / 60 : 1.0 / 60) + lateness(frame) - lateness(frame - 1);
}

class RecordingCheckTest : public testing::Test {
protected:
    RecordingCheckTest() {
        gw::registerEngineTypes();
        game::registerGameTypes();
        std::filesystem::create_directories(dir);
    }
    ~RecordingCheckTest() override { std::filesystem::remove_all(dir); }
    // A headless game of `frames` frames from `scene` with this seed, values kept in memory.
    gw::HeadlessOptions game(int scene, long frames, std::uint64_t seed) const {
        gw::HeadlessOptions o;
        o.sceneIndex = scene;
        o.sceneDir = scenes;
        o.frames = frames;
        o.seed = seed;
        o.quiet = true;
        o.summary = false;
        o.memoryStore = true;
        return o;
    }
    // One folder a test: ctest runs the tests of a suite side by side.
    const std::string dir =
        testing::TempDir() + "gw_recording_check_" + testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string scenes = GW_SOURCE_DIR "/scenes";
};

TEST_F(RecordingCheckTest, AFifteenMinuteGameFitsIn64KiBAndReplaysToItsTrace) {
    // Warrior, seed 5 outlasts fifteen minutes; a bot game records its frame times like a window.
    gw::HeadlessOptions o = game(1, 15 * 60 * 60, 5);
    o.autoplay = [] { return std::make_unique<game::AutoPlayer>(game::classCharacter::Warrior); };
    o.autoplayName = "warrior";
    o.wallFrameSeconds = windowFrame;
    o.recordFile = dir + "/game.rec";
    o.traceFile = dir + "/played.jsonl";
    std::ostringstream out, err;
    ASSERT_EQ(gw::HeadlessRunner(o).run(out, err), 0) << err.str();
    const std::string bytes = slurp(o.recordFile);
    EXPECT_LE(bytes.size(), 64u * 1024) << "a fifteen-minute game's recording";
    std::cout << "fifteen-minute recording: " << bytes.size() << " bytes\n";
    const std::string trace = slurp(o.traceFile);
    ASSERT_NE(trace.find("\"wave\":30"), std::string::npos) << "the game is still on after fifteen minutes";

    game::RecordingOutcome outcome;
    std::string error;
    ASSERT_TRUE(game::RecordingCheck::replay(bytes, scenes, outcome, error)) << error;
    EXPECT_EQ(outcome.traceHash, gw::hex64(gw::fnv1a64(trace)));
    EXPECT_EQ(outcome.frames, 15 * 60 * 60);
    EXPECT_EQ(outcome.autoplay, "warrior");
    EXPECT_FALSE(outcome.over);
    EXPECT_GE(outcome.wave, 30);
    EXPECT_GT(outcome.gameTime, 800);
}

TEST_F(RecordingCheckTest, AGameToItsEndGivesItsWaveAndTimeAndRefusesDamage) {
    gw::HeadlessOptions o = game(1, 100000, 3);
    o.dt = 0.05;
    o.untilGameOver = true;
    o.observer = [] { return std::unique_ptr<gw::RunObserver>(); };
    o.recordFile = dir + "/over.rec";
    ASSERT_EQ(gw::HeadlessRunner(o).run(std::cout, std::cerr), 0);
    const std::string bytes = slurp(o.recordFile);
    game::RecordingOutcome outcome;
    std::string error;
    ASSERT_TRUE(game::RecordingCheck::replay(bytes, scenes, outcome, error)) << error;
    EXPECT_TRUE(outcome.over);
    EXPECT_GE(outcome.wave, 2);
    EXPECT_EQ(outcome.autoplay, "");

    std::string damaged = bytes;
    damaged[damaged.size() / 2] ^= 1;
    EXPECT_FALSE(game::RecordingCheck::replay(damaged, scenes, outcome, error));
    EXPECT_NE(error.find("recording: damaged or edited"), std::string::npos) << error;
    EXPECT_FALSE(game::RecordingCheck::replay("not one", scenes, outcome, error));
    EXPECT_NE(error.find("not a Gravewatch recording"), std::string::npos) << error;
}

} // namespace

namespace {

// Watching steps the recording frame by frame to the state its replay ends in, from the start
// again as often as it is asked.
TEST_F(RecordingCheckTest, WatchingStepsToTheStateTheReplayEndsIn) {
    gw::HeadlessOptions o = game(0, 3000, 11);
    o.autoplay = [] { return std::make_unique<game::AutoPlayer>(game::classCharacter::Mage); };
    o.autoplayName = "mage";
    o.wallFrameSeconds = windowFrame;
    o.recordFile = dir + "/watched.rec";
    o.dumpFile = dir + "/played.json";
    std::ostringstream out, err;
    ASSERT_EQ(gw::HeadlessRunner(o).run(out, err), 0) << err.str();

    gw::HeadlessOptions settings;
    std::vector<gw::InputAction> actions;
    ASSERT_TRUE(gw::HeadlessRunner::readReplay(o.recordFile, settings, actions, err)) << err.str();
    settings.sceneDir = scenes;
    settings.botNamed = game::AutoPlayer::named;
    gw::WatchPlayer player(settings, actions);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(player.restart(err)) << err.str();
        while (player.step()) {}
        EXPECT_EQ(player.frame(), 3000);
        EXPECT_EQ(gw::dumpScene(player.engine()) + '\n', slurp(o.dumpFile)) << "round " << round;
    }
}

} // namespace
