// The real window under a virtual X display: it opens, plays the menu, draws a frame that is not
// blank and quits cleanly. Skipped where xvfb-run is not installed. Without a display the game
// says so and stops.
#include "../support/run_command.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(WindowedGame, OpensDrawsTheMenuAndQuitsCleanly) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string dir = ::testing::TempDir();
    const std::string out = dir + "/window-menu.png";
    std::remove(out.c_str());
    const std::string cmd = "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x640x24' " + std::string(GW_BINARY) +
                            " --screen 960x540 --scene-dir " + GW_TEST_FIXTURES + "/window --data-dir " + dir +
                            "/window-data --screenshot " + out + " --screenshot-after 0.5 > " + dir +
                            "/window.log 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream log(dir + "/window.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    std::ifstream png(out, std::ios::binary);
    std::string head(24, '\0');
    png.read(head.data(), 24);
    ASSERT_EQ(head.substr(1, 3), "PNG") << text;
    // The window's own size: 960 x 540 drawable pixels (no HiDPI under Xvfb).
    auto be = [&](int at) {
        return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be(16), 960);
    EXPECT_EQ(be(20), 540);
    png.seekg(0, std::ios::end);
    EXPECT_GT(png.tellg(), 20000) << "a menu frame compresses to more than a blank one";
}

// No display (none set, one that cannot be reached, a video driver that does not exist): a
// message and exit 2, at once, rather than a game running unseen at full speed.
TEST(WindowedGame, WithoutADisplayStopsWithAMessage) {
    const std::string game = std::string(GW_BINARY) + " --scene-dir " + GW_TEST_FIXTURES + "/window --data-dir " +
                             ::testing::TempDir() + "/window-nodisplay";
    for (const std::string env :
         {"env -u DISPLAY -u WAYLAND_DISPLAY", "env -u WAYLAND_DISPLAY DISPLAY=:1987", "env SDL_VIDEODRIVER=nowhere"}) {
        const auto r = gwtest::runCommand("SDL_AUDIODRIVER=dummy timeout 20 " + env + " " + game);
        EXPECT_EQ(r.code, 2) << env << "\n" << r.output;
        EXPECT_NE(r.output.find("gravewatch: no display: "), std::string::npos) << env << "\n" << r.output;
    }
}

// Sound through the system's own drivers (ALSA on a machine without a sound card, here and in
// CI): the missing device is one line of the game's own, not the sound library's error lines.
TEST(WindowedGame, AMissingSoundDeviceIsOneLine) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string dir = ::testing::TempDir();
    const auto r =
        gwtest::runCommand("env -u SDL_AUDIODRIVER xvfb-run -a -s '-screen 0 800x480x24' " + std::string(GW_BINARY) +
                           " --screen 640x360 --scene-dir " + GW_TEST_FIXTURES + "/window --data-dir " + dir +
                           "/window-sound --screenshot " + dir + "/window-sound.png --screenshot-after 0.2");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    std::size_t soundLines = 0;
    for (std::size_t at = r.output.find("sound:"); at != std::string::npos; at = r.output.find("sound:", at + 1))
        ++soundLines;
    EXPECT_LE(soundLines, 1u) << r.output;
}

// The game's diagnostic lines (a new best wave's "Current: N") stay off a player's terminal.
TEST(WindowedGame, PrintsNoDiagnosticLinesWithoutVerbose) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string dir = ::testing::TempDir() + "/window-quiet";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/scenes");
    const std::string game = std::string(GW_SOURCE_DIR) + "/scenes/game.json";
    std::filesystem::copy_file(game, dir + "/scenes/menu.json");
    std::filesystem::copy_file(game, dir + "/scenes/game.json");
    const auto r =
        gwtest::runCommand("SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x768x24' " + std::string(GW_BINARY) +
                           " --screen 960x540 --scene-dir " + dir + "/scenes --data-dir " + dir +
                           "/data --screenshot " + dir + "/shot.png --screenshot-after 1");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("Current: "), std::string::npos) << r.output;
}

// A window taller than wide shows the turn cover and the game waits behind it: the game scene
// (started directly) spawns its first enemy 0.2 s in and logs it ("Current: ...", printed with
// --verbose), but not under the cover. The same window held wide plays.
TEST(WindowedGame, AnUprightWindowIsCoveredAndTheGameWaits) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string dir = ::testing::TempDir() + "/window-upright";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/scenes");
    const std::string game = std::string(GW_SOURCE_DIR) + "/scenes/game.json";
    std::filesystem::copy_file(game, dir + "/scenes/menu.json");
    std::filesystem::copy_file(game, dir + "/scenes/game.json");
    const struct {
        const char* screen;
        bool covered;
    } cases[] = {{"960x540", false}, {"540x960", true}, {"600x601", true}};
    for (const auto& c : cases) {
        const std::string out = dir + "/" + c.screen + ".png";
        const auto r = gwtest::runCommand("SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1024x24' " +
                                          std::string(GW_BINARY) + " --screen " + c.screen + " --scene-dir " + dir +
                                          "/scenes --data-dir " + dir + "/data-" + c.screen + " --screenshot " + out +
                                          " --screenshot-after 1 --verbose");
        ASSERT_EQ(r.code, 0) << c.screen << "\n" << r.output;
        EXPECT_EQ(r.output.find("Current: ") == std::string::npos, c.covered) << c.screen << "\n" << r.output;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(out.c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr) << out;
        std::size_t background = 0, ink = 0;
        for (int i = 0; i < w * h; ++i) {
            const unsigned char* p = px + static_cast<std::ptrdiff_t>(i) * 3;
            background += p[0] == 0x1a && p[1] == 0x12 && p[2] == 0x26;
            ink += p[0] == 0xe8 && p[1] == 0xe4 && p[2] == 0xc8;
        }
        stbi_image_free(px);
        const double total = static_cast<double>(w) * h;
        if (c.covered) {
            EXPECT_GT(background / total, 0.9) << c.screen << ": the cover fills the window";
            EXPECT_GT(ink, 500u) << c.screen << ": the phone and the words are drawn";
        } else {
            EXPECT_LT(background / total, 0.5) << c.screen << ": the game shows";
        }
    }
}

} // namespace
