// Watching a recording in the real window under a virtual display: it starts at a wave, paused or
// at any speed, writes what it shows, and a damaged recording stops it with exit code 2.
#include "../support/run_command.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

long watchedFrame(const std::string& output) {
    std::smatch m;
    return std::regex_search(output, m, std::regex("watched to frame ([0-9]+) of ([0-9]+), wave ([0-9]+)"))
               ? std::stol(m[1])
               : -1;
}

TEST(Watch, StartsAtAWaveAndPlaysAtEverySpeedAndRefusesADamagedRecording) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string dir = ::testing::TempDir() + "gw-watch";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string bin = GW_BINARY, rec = dir + "/game.rec";
    ASSERT_EQ(gwtest::runCommand(bin +
                                 " sim --quiet --no-summary --scene 1 --seconds 600 --seed 2 --autoplay warrior "
                                 "--record " +
                                 rec)
                  .code,
              0);
    auto watch = [&](const std::string& args) {
        return gwtest::runCommand("SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x640x24' " + bin + " watch " +
                                  rec + " --screen 960x540 --screenshot " + dir + "/shot.png " + args);
    };
    // Paused at wave 8: it stands at that wave's first frame whatever the time spent watching.
    const gwtest::CommandResult paused = watch("--wave 8 --paused --screenshot-after 0.5");
    ASSERT_EQ(paused.code, 0) << paused.output;
    EXPECT_NE(paused.output.find(", wave 8"), std::string::npos) << paused.output;
    EXPECT_TRUE(std::filesystem::file_size(dir + "/shot.png") > 1000);
    const long atWave8 = watchedFrame(paused.output);
    EXPECT_EQ(watchedFrame(watch("--wave 8 --paused --screenshot-after 1").output), atWave8);

    // A second of watching runs about a second of recorded frames times the speed.
    long before = -1;
    for (const char* speed : {"0.25", "1", "8"}) {
        const gwtest::CommandResult r = watch(std::string("--wave 8 --screenshot-after 1 --speed ") + speed);
        ASSERT_EQ(r.code, 0) << r.output;
        const long ran = watchedFrame(r.output) - atWave8;
        EXPECT_GT(ran, before) << speed;
        EXPECT_LE(ran, 8 * 60 * 1.3) << speed;
        before = ran;
    }

    std::string bytes;
    {
        std::ifstream in(rec, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(dir + "/cut.rec", std::ios::binary) << bytes.substr(0, bytes.size() - 3);
    const gwtest::CommandResult cut = gwtest::runCommand(bin + " watch " + dir + "/cut.rec");
    EXPECT_EQ(cut.code, 2);
    EXPECT_NE(cut.output.find("cut.rec: truncated"), std::string::npos) << cut.output;
}

} // namespace
