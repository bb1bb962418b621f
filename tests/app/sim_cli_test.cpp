// The sim command: runs both scenes, refuses bad flags and bad scenes with exit code 2 and a
// message naming the file.
#include "../support/run_command.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Result = gwtest::CommandResult;

// The arguments are appended as one plain string, so callers supply the spaces between them.
Result run(const std::string& args) { return gwtest::runCommand(std::string(GW_BINARY) + " " + args); }

// Both runs share one data directory, so the second starts with whatever the first stored there.
TEST(SimCommand, RunsBothScenes) {
    const std::string dir = ::testing::TempDir();
    for (const char* scene : {"0", "1"}) {
        Result r =
            run(std::string("sim --scene ") + scene + " --frames 30 --seed 3 --quiet --data-dir " + dir + "/sim-data");
        EXPECT_EQ(r.code, 0) << r.output;
    }
}

// The game's diagnostic lines ("Current: N" at a new best wave) are in the trace; on the
// terminal only with --verbose.
TEST(SimCommand, DiagnosticLinesGoToTheTraceAndToTheTerminalOnlyWhenVerbose) {
    const std::string trace = ::testing::TempDir() + "/sim-verbose.jsonl";
    for (bool verbose : {false, true}) {
        Result r = run(std::string("sim --scene 1 --seconds 30 --seed 3 --no-summary --trace ") + trace +
                       (verbose ? " --verbose" : ""));
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(r.output.find("Current: "), verbose ? 0u : std::string::npos) << r.output;
        std::ifstream in(trace);
        const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(lines.find(R"("event":"log")"), std::string::npos);
        EXPECT_NE(lines.find(R"("text":"Current: )"), std::string::npos);
    }
}

// The summary's best wave is the store's: an earlier record stands until the run beats it.
TEST(SimCommand, SummaryReportsTheStoresBestWave) {
    const std::string dir = ::testing::TempDir() + "/sim-best";
    const struct {
        int stored;
        const char* seconds;
        const char* says;
    } cases[] = {
        {48, "60", "wave reached: 3 (best stored 48)"}, // an earlier record stays the best
        {2, "60", "wave reached: 3 (best stored 3)"},   // one this run beats is replaced
        {0, "20", "wave reached: 1 (best stored 0)"},   // wave 1 is never recorded
    };
    // Each case starts from an emptied directory; otherwise the 48 of the first case would still
    // be the record in the second.
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // For 0 no file is written, so that case covers a missing store. The temporary stream
        // closes at the end of the statement, so the record is on disk before the command starts.
        if (c.stored > 0) std::ofstream(dir + "/gravewatch.json") << "{\"TopWave\": " << c.stored << "}";
        // The length decides the wave: 60 seconds reach wave 3 and 20 seconds stay in wave 1.
        Result r = run(std::string("sim --scene 1 --seconds ") + c.seconds + " --seed 3 --quiet --data-dir " + dir);
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.stored << "\n" << r.output;
    }
}

// Another live game holds the store's lock for the whole run: the record cannot reach the disk,
// and the summary says so instead of "best stored 3" while the disk holds 1.
TEST(SimCommand, SummarySaysWhenTheBestDidNotReachTheDisk) {
    const std::string dir = ::testing::TempDir() + "/sim-locked";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/gravewatch.json") << "{\"TopWave\": 1}";
    // flock(1) holds the lock while the game runs inside it.
    Result r = gwtest::runCommand("flock " + dir + "/gravewatch.json.lock " + GW_BINARY +
                                  " sim --scene 1 --seconds 60 --seed 3 --quiet --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("best stored 3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("wave reached: 3 (best 3, not saved: " + dir +
                            "/gravewatch.json: another process holds the lock"),
              std::string::npos)
        << r.output;
    std::ifstream file(dir + "/gravewatch.json");
    const std::string disk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(disk.find("\"TopWave\": 1"), std::string::npos) << disk;
}

// The expected texts are fragments searched for in the output, so usage text around them may
// change freely.
TEST(SimCommand, BadInputExitsTwoWithAMessage) {
    const std::string dir = ::testing::TempDir();
    const std::string broken = dir + "/broken-scene.json";
    {
        // Closed again before the cases run, so the command reads the complete file. Its one
        // unknown key sits in the first object, hence objects[0].oops in the expected message.
        FILE* f = std::fopen(broken.c_str(), "w");
        std::fputs("{\"objects\": [{\"name\": \"A\", \"oops\": 1}]}", f);
        std::fclose(f);
    }
    const struct {
        std::string args;
        std::string expect;
    } cases[] = {
        {"sim --scene 1", "give --frames F or --seconds S"},
        {"sim --frames 3", "give --scene N or --scene-file PATH"},
        {"sim --scene 5 --frames 1", "--scene"},
        {"sim --scene 1 --frames 1 --screen 12by7", "--screen \"12by7\" must read WxH"},
        {"sim --scene 1 --frames 1 --set nonsense", "--set"},
        {"sim --no-such-flag", "no-such-flag"},
        {"sim --scene 1 --frames 1 --autoplay knight", "--autoplay: knight not in {archer,mage,warrior}"},
        {"sim --scene-file " + broken + " --frames 1", broken + ": objects[0].oops: unknown key"},
    };
    for (const auto& c : cases) {
        // Errors have to appear even with --quiet, which is added to all these cases.
        Result r = run(c.args + " --quiet");
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.args << "\n" << r.output;
    }
}

} // namespace
