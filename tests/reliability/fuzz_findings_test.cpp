// Inputs the fuzz targets (fuzz/) found to crash, kept as regression cases: each must now give its
// message and no crash. Add a row here for every new finding.

#include "scratch_folder.hpp"

#include "game/game_types.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/scenefile/scene_loader.hpp"
#include "platform/core/json_depth.hpp"
#include "platform/store/file_int_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct Finding {
    const char* name;
    std::string input;
    const char* message; // part of the one problem reported
};

void PrintTo(const Finding& f, std::ostream* os) { *os << f.name; }
std::string findingName(const testing::TestParamInfo<Finding>& info) { return info.param.name; }

class SceneLoaderFinding : public testing::TestWithParam<Finding> {};

TEST_P(SceneLoaderFinding, IsRefusedWithItsMessage) {
    gw::registerEngineTypes();
    game::registerGameTypes();
    gw::Engine engine(gw::Engine::Options{.seed = 7, .quietLog = true});
    std::vector<std::string> errors;
    EXPECT_FALSE(gw::SceneLoader::loadText(GetParam().input, "found.json", engine.scene(), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(GetParam().message));
    EXPECT_EQ(engine.scene().liveObjectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Fuzz, SceneLoaderFinding,
    testing::Values(
        // nlohmann reports a number beyond double range apart from syntax errors: it escaped the catch.
        Finding{"numberOverflowAtTop", "6e2632\x17", "found.json: line 1, column 1: number 6e2632 is too large"},
        Finding{"numberOverflowInAField", "{\"objects\": [{\"name\": \"A\",\n \"position\": [1e400, 0]}]}",
                "found.json: line 2, column 15: number 1e400 is too large"}),
    findingName);

// A finding that is read from a file: a scratch folder of its own.
class FileFinding : public testing::TestWithParam<Finding> {
protected:
    gwtest::ScratchFolder scratch_;
    const fs::path& dir_ = scratch_.path();
};

class StoreFileFinding : public FileFinding {};

TEST_P(StoreFileFinding, IsKeptAsideAndTheStoreStartsEmpty) {
    std::ofstream(dir_ / "gravewatch.json", std::ios::binary) << GetParam().input;
    std::vector<std::string> reports;
    gw::FileIntStore store(dir_.string(), [&](const std::string& m) { reports.push_back(m); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports[0], HasSubstr(GetParam().message));
    EXPECT_TRUE(fs::exists(dir_ / "gravewatch.json.damaged-1"));
    store.set("best", 3);
    EXPECT_EQ(gw::FileIntStore(dir_.string(), nullptr).get("best"), 3);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, StoreFileFinding,
                         testing::Values(Finding{"numberOverflowAtTop", "6e692", "not readable as JSON"},
                                         Finding{"numberOverflowAsAValue", "{\"best\": 1e400}",
                                                 "number overflow parsing '1e400'"}),
                         findingName);

// The JSON library stops reading at a NUL byte; the look for keys given twice once read on past it
// into bytes that are not UTF-8, and its message threw on them (found by the fuzzer).
TEST(StoreFileNulFinding, BytesAfterANulAreNotReadForKeys) {
    gwtest::ScratchFolder scratch;
    const std::string text("{}\0{\"\xff\": 1, \"\xff\": 2}", 17);
    std::ofstream(scratch.path() / "gravewatch.json", std::ios::binary) << text;
    std::vector<std::string> reports;
    gw::FileIntStore store(scratch.path().string(), [&](const std::string& m) { reports.push_back(m); });
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_EQ(store.get("\xff"), 0);
    std::string key;
    EXPECT_EQ(gw::duplicateKeyAt("{\"a\": 1, \"\\u0061\": 2}", key), 9u); // the same key, escaped
    EXPECT_EQ(key, "a");
    EXPECT_EQ(gw::quotedForMessage("\xff"), "\"\xef\xbf\xbd\""); // replaced, not thrown on
}

class ReplayFinding : public FileFinding {};

TEST_P(ReplayFinding, IsRefusedWithItsLine) {
    const fs::path file = dir_ / "run.replay";
    std::ofstream(file, std::ios::binary) << GetParam().input;
    gw::HeadlessOptions options;
    std::vector<gw::InputAction> actions;
    std::ostringstream err;
    EXPECT_FALSE(gw::HeadlessRunner::readReplay(file.string(), options, actions, err));
    EXPECT_EQ(err.str(), file.string() + GetParam().message + "\n");
}

// A settings line as a recording writes it, with one value replaced.
std::string header(const std::string& frames = "3", const std::string& screen = "[640, 360]",
                   const std::string& seed = "9") {
    return "{\"replay\": 1, \"seed\": " + seed + ", \"dt\": 0.05, \"frames\": " + frames +
           ", \"scene\": 0, \"screen\": " + screen + ", \"set\": []}\n";
}

// Numbers that do not fit the integer they are read into were converted anyway (undefined
// behaviour, found by UBSan); frames beyond the command line's bound made a run that never ends.
INSTANTIATE_TEST_SUITE_P(
    Fuzz, ReplayFinding,
    testing::Values(Finding{"screenBeyondInt", header("3", "[7e30, 360]"), ":1: settings out of range"},
                    Finding{"negativeSeed", header("3", "[640, 360]", "-4"), ":1: settings out of range"},
                    Finding{"framesWithoutEnd", header("9000000000000"), ":1: settings out of range"},
                    Finding{"versionAsAHugeNumber", "{\"replay\": 1e30}\n", ":1: not a Gravewatch replay (version 1)"},
                    Finding{"frameBeyondLong", header() + "{\"frame\": 1e30, \"kind\": \"tap\", \"target\": \"/A\"}\n",
                            ":2: frame is not a frame number"},
                    Finding{"axisBeyondFloat",
                            header() +
                                "{\"frame\": 1, \"kind\": \"axis\", \"axis\": \"Horizontal\", \"value\": 1e300}\n",
                            ":2: axis value is not a number from -1 to 1"},
                    Finding{"sceneIndexBeyondInt", header() + "{\"frame\": 1, \"kind\": \"load\", \"index\": 1e30}\n",
                            ":2: index is not a scene index"}),
    findingName);

} // namespace
