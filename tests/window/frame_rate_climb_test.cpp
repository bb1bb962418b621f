// The window's own loop at the low rates phones and browsers run at to save power: keys held
// right and up take the hero up the hill to the top ledge. The window is SDL's offscreen one.
#include "game/common/ControlActiveCharacter.hpp"
#include "game/game_types.hpp"
#include "platform/app/windowed/windowed_app.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST(FrameRateClimb, KeysHeldRightAndUpClimbTheHillInTheWindowAtLowRates) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    gw::registerEngineTypes();
    game::registerGameTypes();
    const std::string dir = std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") +
                            "/frame-rate-climb-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/scenes");
    // The game scene as scene 0 too, so the window opens on a game.
    const std::string game = std::string(GW_SOURCE_DIR) + "/scenes/game.json";
    std::filesystem::copy_file(game, dir + "/scenes/menu.json", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(game, dir + "/scenes/game.json", std::filesystem::copy_options::overwrite_existing);
    for (int fps : {20, 24, 25, 30, 60}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        gw::WindowedOptions options;
        options.width = 640;
        options.height = 360;
        options.seed = 1;
        options.dataDir = dir + "/data-" + std::to_string(fps);
        options.sceneDir = dir + "/scenes";
        options.assetDir = std::string(GW_SOURCE_DIR) + "/assets";
        gw::WindowedApp app(options);
        std::ostringstream err;
        if (app.open(err) != 0) GTEST_SKIP() << "no offscreen window here: " << err.str();
        app.setFixedFrameSeconds(1.0 / fps);
        gw::Engine& engine = *app.engine();
        while (engine.time().gameTime() < 1.0) ASSERT_TRUE(app.runFrame());
        pushKey(SDLK_RIGHT);
        pushKey(SDLK_UP);
        while (engine.time().gameTime() < 14.0) ASSERT_TRUE(app.runFrame());
        engine.makeCurrent();
        const gw::SceneObject* hero = game::ControlActiveCharacter::activeHero();
        ASSERT_NE(hero, nullptr);
        EXPECT_GT(hero->position().x, 84.0f) << "on the top ledge";
        EXPECT_GT(hero->position().y, 17.5f);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
