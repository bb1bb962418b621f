// `gravewatch shot`: a PNG of the frame reached, with no display; bad input (to the shot or to
// the windowed game) is refused with exit code 2 and a message naming what is wrong.
#include "../support/run_command.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using Result = gwtest::CommandResult;

// No display at all: the shot must not need one.
Result run(const std::string& args) { return gwtest::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + args); }

const std::string kFixture = std::string(GW_TEST_FIXTURES) + "/window/game.json";

TEST(ShotCommand, WritesAPngOfTheAskedSize) {
    const std::string out = ::testing::TempDir() + "/shot-game.png";
    std::remove(out.c_str());
    Result r =
        run(std::string(GW_BINARY) + " shot --scene-file " + kFixture + " --after 0.25 --screen 320x200 --out " + out);
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream png(out, std::ios::binary);
    std::string head(24, '\0');
    png.read(head.data(), 24);
    ASSERT_EQ(head.substr(1, 3), "PNG");
    // IHDR: width and height, big-endian, at bytes 16..23.
    auto be = [&](int at) {
        return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be(16), 320);
    EXPECT_EQ(be(20), 200);
}

TEST(ShotCommand, BadInputExitsTwoWithAMessage) {
    const std::string dir = ::testing::TempDir();
    const std::string broken = dir + "/shot-broken.json";
    std::ofstream(broken) << "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"NoSuchThing\"}]}]}";
    const std::string bin = GW_BINARY;
    const std::string ok = " --after 0.1 --out " + dir + "/shot-x.png";
    const struct {
        std::string command;
        std::string expect;
    } cases[] = {
        {bin + " shot --scene-file " + kFixture + " --screen 12x --after 0.1 --out " + dir + "/a.png", "--screen"},
        {bin + " shot --scene-file " + kFixture + " --screen 16384x16384 --after 0.1 --out " + dir + "/a.png",
         "each side 1 to 8192"}, // a frame of a gigabyte is not drawn
        {bin + " shot --scene-file " + kFixture + " --after 0.1", "--out"},
        {bin + " shot --after 0.1 --out " + dir + "/a.png", "--scene"},
        {bin + " shot --scene-file " + broken + ok, "shot-broken.json"},
        {bin + " shot --scene-file " + kFixture + " --after 0.1 --out " + dir + "/no/such/dir/a.png",
         "no/such/dir/a.png"},
        {"GRAVEWATCH_FONT=/nonexistent/font.ttf " + bin + " shot --scene-file " + kFixture + ok,
         "/nonexistent/font.ttf"},
        {bin + " shot --font " + broken + " --scene-file " + kFixture + ok, "not a TrueType font"},
        // The windowed game checks its flags and its font before it opens a window.
        {bin + " --screen 0x0", "--screen"},
        {"GRAVEWATCH_FONT=/nonexistent/font.ttf " + bin, "/nonexistent/font.ttf"},
    };
    for (const auto& c : cases) {
        Result r = run(c.command);
        EXPECT_EQ(r.code, 2) << c.command << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.command << "\n" << r.output;
    }
}

// Memory the system refuses is a message and exit 2, not "terminate called" and an abort (134).
TEST(ShotCommand, AnAllocationRefusedBySystemEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
#endif
    const std::string out = ::testing::TempDir() + "/shot-huge.png";
    std::remove(out.c_str());
    // 8192x8192 takes about 900 MB to draw and encode; 600 MB of address space cannot hold it.
    Result r = run("sh -c 'ulimit -v 600000 && exec " + std::string(GW_BINARY) + " shot --scene-file " + kFixture +
                   " --after 0.1 --screen 8192x8192 --out " + out + "'");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("gravewatch: out of memory"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << r.output;
    EXPECT_FALSE(std::ifstream(out).good()) << "no partial picture";
}

} // namespace
