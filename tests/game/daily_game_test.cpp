// The daily graveyard: the day's seed is YYYYMMDD, the menu's DAILY button meets the same waves
// as `sim --daily`, a restart plays the day again, and the day's best is kept apart from the
// overall best.
#include "game/AutoPlayer.hpp"
#include "game/common/dailyGame.hpp"
#include "game/game_types.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/store/file_int_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The enemies that came, in order, with where they came in: the waves a player meets.
std::vector<std::string> spawns(const std::string& traceFile) {
    // Reads the trace as one JSON object per line. A blank or malformed line makes the parse
    // throw, which fails the test.
    std::ifstream in(traceFile);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        if (e["event"] != "clone") continue;
        const std::string t = e["template"];
        // Other clones in the trace are skipped. Kind and position go into one string without the
        // time, so two games that start at different moments compare equal when the same enemies
        // come in at the same places in the same order.
        if (t == "boy" || t == "girl" || t == "frightened" || t == "punk") out.push_back(t + " " + e["pos"].dump());
    }
    return out;
}

class DailyGame : public testing::Test {
protected:
    DailyGame() {
        gw::registerEngineTypes();
        game::registerGameTypes();
        // Clears what an interrupted run may have left behind, since a stale store or trace would
        // change the results. Removing a folder that does not exist is no error.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~DailyGame() override { std::filesystem::remove_all(dir); }
    // Settings shared by the runs; the caller adds seed, scene, settings and files. At 0.05 s a
    // frame, 90 seconds are 1800 frames.
    gw::HeadlessOptions run(double seconds) const {
        gw::HeadlessOptions o;
        o.sceneDir = GW_SOURCE_DIR "/scenes";
        o.seconds = seconds;
        o.dt = 0.05;
        o.quiet = true;
        o.summary = false;
        return o;
    }
    // Any text on the error stream fails the test, even when the exit code is 0.
    int play(const gw::HeadlessOptions& o) {
        std::ostringstream out, err;
        const int code = gw::HeadlessRunner(o).run(out, err);
        EXPECT_EQ(err.str(), "");
        return code;
    }
    // One folder a test: ctest runs the tests of a suite side by side.
    const std::string dir =
        testing::TempDir() + "gw_daily_game_" + testing::UnitTest::GetInstance()->current_test_info()->name();
};

// 2000 is a leap year because 400 divides it, 2100 is not. The last day of 1999 is refused
// although it exists, and so are a missing leading zero and other separators.
TEST(DailySeed, IsTheDayAsANumberAndOnlyRealDaysHaveOne) {
    const struct {
        const char* date;
        bool ok;
        std::uint64_t seed;
    } cases[] = {
        {"2027-01-03", true, 20270103}, {"2028-02-29", true, 20280229}, {"2000-02-29", true, 20000229},
        {"2100-02-29", false, 0},       {"2027-02-29", false, 0},       {"2027-13-01", false, 0},
        {"2027-00-10", false, 0},       {"2027-04-31", false, 0},       {"1999-12-31", false, 0},
        {"2027-1-03", false, 0},        {"2027/01/03", false, 0},       {"", false, 0},
    };
    for (const auto& c : cases) {
        std::uint64_t seed = 0;
        EXPECT_EQ(game::dailySeed(c.date, seed), c.ok) << c.date;
        // The seed is compared for accepted dates only; what a refused date leaves in it is not
        // pinned down.
        if (c.ok) { EXPECT_EQ(seed, c.seed) << c.date; }
    }
}

TEST_F(DailyGame, TheMenusDailyButtonMeetsTheWavesOfSimDailyAndARestartMeetsThemAgain) {
    gw::HeadlessOptions daily = run(90);
    daily.seed = 20270103;
    daily.sceneIndex = 1;
    daily.settings = {{game::kDateSetting, "2027-01-03"}, {game::kDailySetting, "2027-01-03"}};
    daily.traceFile = dir + "/daily.jsonl";
    ASSERT_EQ(play(daily), 0);

    // From the menu, with another seed and some time spent there first.
    const std::string script = dir + "/menu.txt";
    std::ofstream(script) << "3 tap /HUD/Daily\n"
                             "100 command /Managers/GameManager.restartGame\n";
    // Long enough for both games: the restart at 100 s needs 90 s more to meet the whole expected
    // list again.
    gw::HeadlessOptions menu = run(300);
    menu.seed = 99;
    menu.sceneIndex = 0;
    // Only the date is given here, not the daily setting: the tap on the button has to start the
    // daily game.
    menu.settings = {{game::kDateSetting, "2027-01-03"}};
    menu.inputFile = script;
    menu.traceFile = dir + "/menu.jsonl";
    ASSERT_EQ(play(menu), 0);

    // The day's first 90 s of enemies from the button, and again from the restart 97 s later.
    const std::vector<std::string> expected = spawns(daily.traceFile), got = spawns(menu.traceFile);
    // Guards against a hollow pass, as two empty lists would match. The next check also keeps the
    // iterator arithmetic below within the list.
    ASSERT_GT(expected.size(), 10u);
    ASSERT_GE(got.size(), 2 * expected.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(expected.size())), expected);
    // The first game runs about 97 s, so it may bring more enemies than the 90 s list holds. The
    // second match is therefore searched for instead of expected at a fixed index.
    const auto again =
        std::search(got.begin() + static_cast<long>(expected.size()), got.end(), expected.begin(), expected.end());
    EXPECT_NE(again, got.end()) << "the restart meets the day's waves again";
}

TEST_F(DailyGame, TheDaysBestIsKeptApartAndANewDayStartsItAfresh) {
    std::filesystem::create_directories(dir + "/store");
    {
        // The inner scope ends this store before the game opens the same folder.
        gw::FileIntStore store(dir + "/store", [](const std::string&) {});
        store.set("TopWave", 40);
    }
    // Both days share one store, so the second game starts with the first day's record in place.
    for (const char* date : {"2027-01-03", "2027-01-04"}) {
        gw::HeadlessOptions o = run(150);
        std::uint64_t seed = 0;
        ASSERT_TRUE(game::dailySeed(date, seed));
        o.seed = seed;
        o.sceneIndex = 1;
        o.dataDir = dir + "/store";
        o.settings = {{game::kDateSetting, date}, {game::kDailySetting, date}};
        o.autoplay = [] { return std::make_unique<game::AutoPlayer>(game::classCharacter::Warrior); };
        ASSERT_EQ(play(o), 0);
        gw::FileIntStore store(dir + "/store", [](const std::string&) {});
        EXPECT_EQ(store.get("TopWave"), 40) << "a daily game leaves the overall best alone";
        // A seed such as 20270103 fits a signed 32-bit value, so the cast loses nothing.
        EXPECT_EQ(store.get("DailyDate"), static_cast<std::int32_t>(seed));
        EXPECT_GE(store.get("DailyTopWave"), 4) << date;
        EXPECT_LT(store.get("DailyTopWave"), 20) << date << ": the day's own, not the one before added";
    }
}

} // namespace
