// The input script: times to frames, each action's arguments, and exact messages for bad lines.
#include "platform/app/headless/input_script.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The text has eight lines but yields seven actions, as the comment line yields none. With a step
// of 1/60 s, 0.5 s becomes frame 30 and 1 s frame 60, while f45 is frame 45 whatever the step. One
// line ends in a carriage return and newline, which must parse like the rest.
TEST(InputScript, ParsesTimesFramesAndActions) {
    const char* text = "# a comment\n"
                       "0 tap /HUD/SelectArcher\n"
                       "0.5 axis Horizontal -1   # trailing comment\n"
                       "f45 down /HUD/Attack\r\n"
                       "1 up /HUD/Attack\n"
                       "1.25 command /Managers/GameManager.PauseGame\n"
                       "2 load 0\n"
                       "2 screen 2400x1080\n";
    std::vector<gw::InputAction> out;
    std::vector<std::string> errors;
    // The failure message reads errors[0], so a failed parse has to leave at least one error
    // behind.
    ASSERT_TRUE(gw::InputScript::parse(text, "in.txt", 1.0 / 60, out, errors)) << errors[0];
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0].frame, 0);
    EXPECT_EQ(out[0].kind, gw::InputAction::Kind::Tap);
    EXPECT_EQ(out[1].frame, 30);
    EXPECT_EQ(out[1].value, -1.0f);
    EXPECT_EQ(out[2].frame, 45);
    EXPECT_EQ(out[3].frame, 60);
    // The command's single argument is divided at the dot: object path before it, method name
    // after.
    EXPECT_EQ(out[4].target, "/Managers/GameManager");
    EXPECT_EQ(out[4].method, "PauseGame");
    EXPECT_EQ(out[5].index, 0);
    EXPECT_EQ(out[6].kind, gw::InputAction::Kind::Screen);
    EXPECT_EQ(out[6].width, 2400);
    EXPECT_EQ(out[6].height, 1080);
    // Round trip through the replay form.
    for (const auto& a : out) {
        // Comparing the JSON of both sides also covers fields the checks above leave out, such as
        // the target of the down action.
        gw::InputAction back;
        std::string error;
        ASSERT_TRUE(gw::InputAction::fromJson(a.toJson(), back, error)) << error;
        EXPECT_EQ(back.toJson(), a.toJson());
    }
}

// Each line is parsed on its own, hence the 1 in every message of the table. The bad screen sides
// 0 and 16385 lie just outside the limits of 1 and 16384. At 60 frames a second, 1e7 seconds would
// be frame 600000000, so the last-frame bound holds for times as well as for frame numbers.
TEST(InputScript, BadLinesNameTheLine) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"soon tap /A", "in.txt:1: \"soon\" is not a time in seconds or a frame number fN"},
        {"fx tap /A", "in.txt:1: \"fx\" is not a frame number (f0, f90, ...)"},
        {"-1 tap /A", "in.txt:1: \"-1\" is not a time in seconds or a frame number fN"},
        {"1", "in.txt:1: an action is missing after the time"},
        {"1 jump /A", "in.txt:1: unknown action \"jump\" (axis, tap, down, up, command, load, screen)"},
        {"1 axis Horizontal", "in.txt:1: \"axis\" takes an axis name and a value"},
        {"1 axis Horizontal 2", "in.txt:1: axis value \"2\" must be a number from -1 to 1"},
        {"1 axis Horizontal nan", "in.txt:1: axis value \"nan\" must be a number from -1 to 1"},
        {"1 tap HUD", "in.txt:1: \"HUD\" must be an object path starting with /"},
        {"1 command /Managers/GameManager", "in.txt:1: \"/Managers/GameManager\" must read /Path/To/Object.method"},
        {"1 load 1.5", "in.txt:1: \"1.5\" is not a scene index"},
        {"1 tap /A /B", "in.txt:1: \"tap\" takes one argument"},
        {"1 screen 1920", "in.txt:1: \"1920\" is not a screen size WxH (1 to 16384 pixels a side)"},
        {"1 screen 0x720", "in.txt:1: \"0x720\" is not a screen size WxH (1 to 16384 pixels a side)"},
        {"1 screen 1280x16385", "in.txt:1: \"1280x16385\" is not a screen size WxH (1 to 16384 pixels a side)"},
        {"1 screen -1280x720", "in.txt:1: \"-1280x720\" is not a screen size WxH (1 to 16384 pixels a side)"},
        {"1 screen 1280x", "in.txt:1: \"1280x\" is not a screen size WxH (1 to 16384 pixels a side)"},
        // Found by fuzzing: a recording of these could not be written (not UTF-8) or read back
        // (past the replay's frame bound).
        {"1 tap /\xaa.50", "in.txt:1: the line is not UTF-8 text"},
        {"1 tap /\xc0\xaf", "in.txt:1: the line is not UTF-8 text"},
        {"1 tap /\xed\xa0\x80", "in.txt:1: the line is not UTF-8 text"},
        {"1 tap /\xe2\x82", "in.txt:1: the line is not UTF-8 text"},
        {"f666666663 tap /A", "in.txt:1: \"f666666663\" is past the last frame a run can have (f100000000)"},
        {"1e7 tap /A", "in.txt:1: \"1e7\" is past the last frame a run can have (f100000000)"},
    };
    for (const auto& c : cases) {
        // Fresh vectors keep the cases apart; a bad line must give exactly one error, with no
        // follow-on complaints.
        std::vector<gw::InputAction> out;
        std::vector<std::string> errors;
        EXPECT_FALSE(gw::InputScript::parse(c.line, "in.txt", 1.0 / 60, out, errors)) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0], c.message);
    }
    std::vector<gw::InputAction> out;
    std::vector<std::string> errors;
    // With a step of 0.5 s these lines fall on frames 4 and 2, so the second goes backwards and is
    // the one named. Equal times are accepted: the first test has two lines at 2 s.
    EXPECT_FALSE(gw::InputScript::parse("2 tap /A\n1 tap /B\n", "in.txt", 0.5, out, errors));
    EXPECT_EQ(errors.at(0), "in.txt:2: actions must come in time order");
}

// The counterpart to the refused byte sequences above: well-formed multibyte UTF-8 in a path is
// accepted, and target holds the same bytes.
TEST(InputScript, NamesInAnyScriptParse) {
    std::vector<gw::InputAction> out;
    std::vector<std::string> errors;
    ASSERT_TRUE(gw::InputScript::parse("1 tap /Friedhof/Grabstein\xc3\xa9\n2 tap /\xf0\x9f\x92\x80\n", "in.txt", 0.5,
                                       out, errors));
    EXPECT_EQ(out.at(1).target, "/\xf0\x9f\x92\x80");
}

} // namespace
