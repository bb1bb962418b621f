// A game played in the real window under a virtual display, driven by real key and mouse events
// (xdotool): its recording replays headless to the window's own trace, byte for byte, and the
// game is kept in the store folder. Skipped where xvfb-run or xdotool is not installed.
#include "../support/run_command.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Clicks PLAY, picks the mage, walks, attacks (held), pauses and resumes, drags on the stick,
// then asks the game to quit as a window manager would (SIGTERM becomes SDL's quit event).
constexpr const char* kDrive = R"(#!/bin/sh
cd "$1"
SDL_AUDIODRIVER=dummy "$2" --seed 5 --data-dir data --screen 960x540 --trace window.jsonl --record window.rec \
  > window.log 2>&1 &
pid=$!
wid=$(xdotool search --sync --name Gravewatch | head -1)
sleep 1
xdotool mousemove --window $wid 480 290 click 1
sleep 1.5
xdotool key --window $wid 2
sleep 0.5
xdotool keydown --window $wid Right; sleep 1.2; xdotool keyup --window $wid Right
xdotool keydown --window $wid space; sleep 1.5; xdotool keyup --window $wid space
xdotool keydown --window $wid Left; sleep 0.7; xdotool keyup --window $wid Left
xdotool key --window $wid Escape; sleep 0.6; xdotool key --window $wid Escape
xdotool mousemove --window $wid 100 400 mousedown 1; sleep 0.2
xdotool mousemove --window $wid 160 380; sleep 0.5; xdotool mouseup 1
sleep 1
kill -TERM $pid
wait $pid
)";

TEST(WindowRecording, AGamePlayedWithKeysAndMouseReplaysToTheWindowsTrace) {
    for (const char* tool : {"xvfb-run", "xdotool"})
        if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << tool << " is not installed";
    const std::string dir = ::testing::TempDir() + "gw-window-recording";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/drive.sh") << kDrive;
    const gwtest::CommandResult played =
        gwtest::runCommand("xvfb-run -a -s '-screen 0 1024x640x24' sh " + dir + "/drive.sh " + dir + " " + GW_BINARY);
    ASSERT_EQ(played.code, 0) << played.output << readAll(dir + "/window.log");
    const std::string window = readAll(dir + "/window.jsonl");
    ASSERT_NE(window.find("\"event\":\"scene\",\"frame\":"), std::string::npos);
    ASSERT_NE(window.find("\"index\":1"), std::string::npos) << "PLAY was clicked";
    ASSERT_NE(window.find("\"template\":\"Mage\""), std::string::npos) << "the key 2 chose the mage";
    ASSERT_NE(window.find("\"event\":\"timeScale\""), std::string::npos);

    const gwtest::CommandResult replay =
        gwtest::runCommand(std::string(GW_BINARY) + " sim --quiet --no-summary --replay " + dir +
                           "/window.rec --trace " + dir + "/replayed.jsonl");
    ASSERT_EQ(replay.code, 0) << replay.output;
    EXPECT_EQ(readAll(dir + "/replayed.jsonl"), window);

    // The game left unfinished at the quit is kept as the last one and, the first, as the best.
    for (const char* kept : {"/data/recordings/last-1.gwrec", "/data/recordings/best.gwrec"}) {
        const gwtest::CommandResult r =
            gwtest::runCommand(std::string(GW_BINARY) + " sim --quiet --no-summary --replay " + dir + kept +
                               " --trace " + dir + "/kept.jsonl");
        EXPECT_EQ(r.code, 0) << kept << r.output;
        EXPECT_EQ(readAll(dir + "/kept.jsonl"), window) << kept;
    }
}

} // namespace
