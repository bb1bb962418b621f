// A frame time the page may fix for measurements: each frame advances the game by exactly that (in
// a recording's whole ticks), whatever the clock says, and 0 gives the clock back. The window is
// SDL's offscreen one.
#include "game/game_types.hpp"
#include "platform/app/windowed/windowed_app.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

struct FixedFrameCase {
    const char* name;
    double seconds;
};

class FixedFrame : public ::testing::TestWithParam<FixedFrameCase> {};

TEST_P(FixedFrame, EachFrameAdvancesTheGameByTheFixedTimeAndZeroGivesTheClockBack) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    gw::registerEngineTypes();
    game::registerGameTypes();
    const std::string dir = std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") +
                            "/fixed-frame-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    gw::WindowedOptions options;
    options.width = 320;
    options.height = 180;
    options.dataDir = dir;
    options.sceneDir = std::string(GW_TEST_FIXTURES) + "/window";
    options.assetDir = std::string(GW_SOURCE_DIR) + "/assets";
    gw::WindowedApp app(options);
    std::ostringstream err;
    if (app.open(err) != 0) GTEST_SKIP() << "no offscreen window here: " << err.str();

    const double seconds = GetParam().seconds;
    app.setFixedFrameSeconds(seconds);
    ASSERT_TRUE(app.runFrame()); // the first frame after open may carry the open's own time
    const double start = app.engine()->time().gameTime();
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(app.runFrame());
        SDL_Delay(i % 7 == 0 ? 9 : 1); // the clock's frames differ: the game's do not
    }
    // The frame time in the recording's whole ticks of 1/7200 s; game time is kept in floats.
    EXPECT_NEAR(app.engine()->time().gameTime() - start, 30 * std::round(seconds * 7200) / 7200, 1e-5);

    app.setFixedFrameSeconds(0);
    ASSERT_TRUE(app.runFrame());
    const double back = app.engine()->time().gameTime();
    SDL_Delay(60);
    ASSERT_TRUE(app.runFrame());
    EXPECT_GT(app.engine()->time().gameTime() - back, 0.05); // the clock's 60 ms again
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(WindowedGame, FixedFrame,
                         ::testing::Values(FixedFrameCase{"At30Hz", 1.0 / 30}, FixedFrameCase{"At59_99Hz", 1.0 / 59.99},
                                           FixedFrameCase{"At60Hz", 1.0 / 60}, FixedFrameCase{"At90Hz", 1.0 / 90},
                                           FixedFrameCase{"At120Hz", 1.0 / 120}, FixedFrameCase{"At144Hz", 1.0 / 144}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
