// The board from the real window under a virtual display, driven by real key and mouse events
// (xdotool), against a real board: a game played to its end, SUBMIT, a name typed, the run
// ranked; then BOARD on the menu shows its row and WATCH plays it in the window. Skipped where
// xvfb-run or xdotool is not installed.

#include "board_process.hpp"
#include "board_test_support.hpp"
#include "reliability/scratch_folder.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Positions are of a 960x540 window (the 1280x720 layout at 0.75). Nobody guards the stone, so
// the game ends by itself within about 70 s; the script waits for its recording to be kept.
constexpr const char* kDrive = R"(#!/bin/sh
cd "$1"
SDL_AUDIODRIVER=dummy "$2" --seed 5 --data-dir data --screen 960x540 --board "$3" --verbose \
  --trace window.jsonl --record window.rec > window.log 2>&1 &
pid=$!
wid=$(xdotool search --sync --name Gravewatch | head -1)
sleep 1
xdotool mousemove --window $wid 480 285 click 1
n=0
until ls data/recordings/last-*.gwrec >/dev/null 2>&1 || [ $n -ge 240 ]; do sleep 0.5; n=$((n+1)); done
sleep 1
xdotool mousemove --window $wid 311 433 click 1
sleep 0.5
xdotool type --window $wid --delay 60 "Xena W"
xdotool key --window $wid BackSpace BackSpace Return
n=0
until grep -q "board: submitted" window.log || [ $n -ge 120 ]; do sleep 0.5; n=$((n+1)); done
sleep 0.5
xdotool mousemove --window $wid 480 390 click 1
sleep 1
xdotool mousemove --window $wid 859 493 click 1
n=0
until grep -q "board screen:" window.log || [ $n -ge 60 ]; do sleep 0.5; n=$((n+1)); done
sleep 0.5
xdotool mousemove --window $wid 727 127 click 1
n=0
until grep -q "board: watching" window.log || [ $n -ge 60 ]; do sleep 0.5; n=$((n+1)); done
sleep 1.5
xdotool key --window $wid Escape
sleep 0.5
kill -TERM $pid
wait $pid
)";

TEST(BoardWindow, AGameSubmittedFromTheWindowIsRankedShownAndWatched) {
    for (const char* tool : {"xvfb-run", "xdotool"})
        if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << tool << " is not installed";
    gwtest::ScratchFolder scratch;
    const std::string dir = scratch.path().string();
    gwtest::BoardProcess board(gwtest::freshBoardDb(dir), {}, dir + "/board.log");
    const std::string address = "http://127.0.0.1:" + std::to_string(board.port());
    std::ofstream(dir + "/drive.sh") << kDrive;
    const gwtest::CommandResult played = gwtest::runCommand("xvfb-run -a -s '-screen 0 1024x640x24' sh " + dir +
                                                            "/drive.sh " + dir + " " + GW_BINARY + " " + address);
    const std::string log = readAll(dir + "/window.log");
    ASSERT_EQ(played.code, 0) << played.output << log;

    // Ranked under the name typed, at the wave the board's own replay reached.
    const gwtest::Answer top = gwtest::get(board.port(), "/api/boards/all/top?n=10");
    ASSERT_EQ(top.body["runs"].size(), 1u) << log << board.log();
    const auto& row = top.body["runs"][0];
    EXPECT_EQ(row["name"], "Xena");
    EXPECT_GE(row["wave"].get<int>(), 1);
    EXPECT_NE(log.find("board: submitted: rank 1"), std::string::npos) << log;
    // The name and the run are kept for the next launch; nothing waits in the queue.
    const nlohmann::json kept = nlohmann::json::parse(readAll(dir + "/data/settings.json"));
    EXPECT_EQ(kept["boardName"], "Xena");
    EXPECT_EQ(kept["boardRun"], std::to_string(row["id"].get<long>()));
    EXPECT_EQ(kept["boardAddress"], address);
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/board-queue.json"));
    // The Board screen showed the row, and WATCH played the downloaded run in the window.
    EXPECT_NE(log.find("board screen: 1 rows; #1 Xena wave " + std::to_string(row["wave"].get<int>())),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("board: watching run " + std::to_string(row["id"].get<long>()) + ": ok"), std::string::npos)
        << log;

    // The session, name panel and all, replays headless (no board there) to the window's own trace.
    const gwtest::CommandResult replay =
        gwtest::runCommand(std::string(GW_BINARY) + " sim --quiet --no-summary --replay " + dir +
                           "/window.rec --trace " + dir + "/replayed.jsonl");
    ASSERT_EQ(replay.code, 0) << replay.output;
    const std::string window = readAll(dir + "/window.jsonl");
    EXPECT_NE(window.find("\"index\":1"), std::string::npos);
    EXPECT_TRUE(readAll(dir + "/replayed.jsonl") == window) << "the replay's trace differs from the window's";
}

} // namespace
