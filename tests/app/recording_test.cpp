// The recording format: every action kind comes back as it went in, and damaged bodies are
// refused with the byte named, never read as some other game.
#include "platform/app/headless/recording.hpp"
#include "platform/core/fnv_hash.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Kind = gw::InputAction::Kind;

gw::InputAction action(long frame, Kind kind) {
    gw::InputAction a;
    a.frame = frame;
    a.kind = kind;
    return a;
}

// Builds the recording both tests start from. The seed is the largest 64-bit unsigned number, and
// the last action sits on frame 399, the final one of 400 when counting from 0. Actions are added
// in frame order, with several sharing a frame.
gw::Recording sample() {
    gw::Recording r;
    r.seed = 18446744073709551615ull;
    r.frames = 400;
    r.scene = 0;
    r.scenes = "0123456789abcdef";
    r.store = {{"TopWave", 31}, {"HintsShown", 1}};
    r.settings = {{"date", "2027-01-03"}};
    r.adAutoDismissSeconds = 0;
    auto axis = [](long f, const char* name, float v) {
        gw::InputAction a = action(f, Kind::Axis);
        a.target = name;
        a.value = v;
        return a;
    };
    // Covers both ends of the axis range, zero with either sign and two fractions that need many
    // digits, so rounding on the way through would show.
    r.actions = {axis(0, "Horizontal", 1),
                 axis(0, "Horizontal", -1),
                 axis(1, "Vertical", 0),
                 axis(1, "Vertical", -0.0f),
                 axis(2, "Vertical", 0.17558670043945312f),
                 axis(2, "Vertical", -0.16721725463867188f)};
    for (Kind k : {Kind::Tap, Kind::Down, Kind::Up}) {
        gw::InputAction a = action(3, k);
        a.target = "/HUD/AttackButton";
        r.actions.push_back(a);
    }
    gw::InputAction c = action(20, Kind::Command);
    c.target = "/Managers/GameManager";
    c.method = "resumeGame";
    r.actions.push_back(c);
    gw::InputAction s = action(20, Kind::Setting);
    s.target = "date";
    s.method = "2027-01-04";
    r.actions.push_back(s);
    gw::InputAction load = action(35, Kind::Load);
    load.index = 1;
    r.actions.push_back(load);
    gw::InputAction screen = action(36, Kind::Screen);
    screen.width = 2960;
    screen.height = 1440;
    r.actions.push_back(screen);
    // Gives index the values 0 to 3 with a different pointer number and x each time (0, 101.25,
    // 202.5, 303.75), so swapped or repeated pointer fields would show.
    for (int e = 0; e < 4; ++e) {
        gw::InputAction p = action(200 + e, Kind::Pointer);
        p.index = e;
        p.pointer = 1000 + e;
        p.x = 101.25f * e;
        p.y = 719.9f;
        r.actions.push_back(p);
    }
    gw::InputAction sus = action(300, Kind::Suspend);
    sus.index = 1;
    r.actions.push_back(sus);
    r.actions.push_back(action(301, Kind::DismissAd));
    gw::InputAction ticks = action(399, Kind::FrameTicks);
    ticks.index = 120;
    r.actions.push_back(ticks);
    return r;
}

// Goes from structure to bytes and back, then compares in three ways: chosen recording fields,
// each action's JSON, and the bytes of a second write().
TEST(Recording, EveryActionKindAndSettingComesBackAsWritten) {
    const gw::Recording r = sample();
    const std::string bytes = r.write();
    gw::Recording back;
    std::string error;
    ASSERT_TRUE(gw::Recording::parse(bytes, back, error)) << error;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.store, r.store);
    EXPECT_EQ(back.settings, r.settings);
    EXPECT_EQ(back.adAutoDismissSeconds, r.adAutoDismissSeconds);
    ASSERT_EQ(back.actions.size(), r.actions.size());
    for (std::size_t i = 0; i < r.actions.size(); ++i) {
        // The JSON form says everything an action holds, the float bits included.
        EXPECT_EQ(back.actions[i].toJson(), r.actions[i].toJson()) << i;
        if (r.actions[i].kind == Kind::Axis) {
            // Minus zero compares equal to zero, so a lost sign could slip past a comparison by
            // value; signbit tells them apart.
            EXPECT_EQ(std::signbit(back.actions[i].value), std::signbit(r.actions[i].value)) << i;
        }
    }
    // A second write must repeat the first byte for byte, which also reaches written fields not
    // compared above.
    EXPECT_EQ(back.write(), bytes);
}

TEST(Recording, DamagedBodiesAreRefusedWithTheByteNamed) {
    const std::string good = sample().write();
    // The header is the first line, newline included; what follows is the body and a closing sum
    // line.
    const std::size_t body = good.find('\n') + 1;
    const std::string header = good.substr(0, body);
    // Puts a new body under the intact header and computes the sum over both, so the checksum
    // matches and the refusal has to come from reading the body. The settings case goes without
    // this helper: it changes the header but keeps the old sum, and so expects the checksum
    // message.
    auto withBody = [&](const std::string& b) {
        const std::string content = header + b;
        return content + "sum " + gw::hex64(gw::fnv1a64(content)) + "\n";
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"unknown op", withBody(std::string(1, '\x00')), "an action of no known kind"},
        {"string cut off", withBody("\x50\x00\x09/HUD"), "an object path is cut off"},
        {"string index unseen", withBody("\x50\x05"), "an object path is cut off or malformed"},
        {"axis beyond 1", withBody(std::string("\x10\x00\x01H\x80\x80\x80\x80\x04", 9)), "axis value is not a number"},
        {"frame past the end", withBody(std::string("\x5F\xF6\xC1\xD7\x2F\x00\x01/", 8)), "past the last frame"},
        {"varint without end", withBody("\x5F\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"), "cut off or out of range"},
        {"pointer of no kind", withBody(std::string("\xB0\x07\x01", 3)), "pointer event is of no known kind"},
        {"zero ticks", withBody(std::string("\xE0\x00", 2)), "frame time is out of range"},
        {"screen too wide", withBody(std::string("\xA0\x80\x80\x02\x01", 5)), "screen size is out of range"},
        {"settings not JSON", "{\"replay\":2,\n" + good.substr(body), "checksum"},
    };
    // Each message is a fragment looked for within the error, so the text around it is free to
    // vary.
    for (const auto& c : cases) {
        gw::Recording r;
        std::string error;
        EXPECT_FALSE(gw::Recording::parse(c.bytes, r, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

} // namespace
