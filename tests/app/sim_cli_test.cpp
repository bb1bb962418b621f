// The sim command: runs both scenes, refuses bad flags and bad scenes with exit code 2 and a
// message naming the file.
#include "../support/run_command.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using Result = gwtest::CommandResult;

Result run(const std::string& args) { return gwtest::runCommand(std::string(GW_BINARY) + " " + args); }

TEST(SimCommand, RunsBothScenes) {
    const std::string dir = ::testing::TempDir();
    for (const char* scene : {"0", "1"}) {
        Result r = run(std::string("sim --scene ") + scene + " --frames 30 --seed 3 --quiet --data-dir " + dir + "/sim-data");
        EXPECT_EQ(r.code, 0) << r.output;
    }
}

TEST(SimCommand, BadInputExitsTwoWithAMessage) {
    const std::string dir = ::testing::TempDir();
    const std::string broken = dir + "/broken-scene.json";
    { FILE* f = std::fopen(broken.c_str(), "w"); std::fputs("{\"objects\": [{\"name\": \"A\", \"oops\": 1}]}", f); std::fclose(f); }
    const struct { std::string args; std::string expect; } cases[] = {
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
        Result r = run(c.args + " --quiet");
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.args << "\n" << r.output;
    }
}

} // namespace
