// The window's own loop at the low rates phones and browsers run at to save power: keys held
// right and up take the hero up the hill to the top ledge, and a bolt flies as far as at 60 fps.
// The window is SDL's offscreen one.
#include "hero/ControlActiveCharacter.hpp"
#include "hero/arrowAndMageDefault.hpp"
#include "game/game_types.hpp"
#include "platform/app/windowed/windowed_app.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

void pushKey(SDL_Keycode key, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// The window on the shipped game scene (opened as scene 0), its frames `1/fps` s each.
struct GameWindow {
    explicit GameWindow(const std::string& dir, int fps) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        gw::registerEngineTypes();
        game::registerGameTypes();
        std::filesystem::create_directories(dir + "/scenes");
        const std::string game = std::string(GW_SOURCE_DIR) + "/scenes/game.json";
        for (const char* name : {"menu.json", "game.json"})
            std::filesystem::copy_file(game, dir + "/scenes/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        options.width = 640;
        options.height = 360;
        options.seed = 1;
        options.dataDir = dir + "/data-" + std::to_string(fps);
        options.sceneDir = dir + "/scenes";
        options.assetDir = std::string(GW_SOURCE_DIR) + "/assets";
        app = std::make_unique<gw::WindowedApp>(options);
        std::ostringstream err;
        opened = app->open(err) == 0;
        if (opened) app->setFixedFrameSeconds(1.0 / fps);
    }
    gw::WindowedOptions options;
    std::unique_ptr<gw::WindowedApp> app;
    bool opened = false;
};

TEST(WindowFrameRate, AMageBoltFliesAsFarInTheWindowAt20And60Fps) {
    const std::string dir = std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") +
                            "/frame-rate-bolt-" + std::to_string(::getpid());
    float flight[2] = {0, 0};
    const int rates[2] = {20, 60};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(std::to_string(rates[i]) + " fps");
        GameWindow w(dir, rates[i]);
        if (!w.opened) GTEST_SKIP() << "no offscreen window here";
        gw::Engine& engine = *w.app->engine();
        pushKey(SDLK_2); // the mage
        while (engine.time().gameTime() < 1.0) ASSERT_TRUE(w.app->runFrame());
        pushKey(SDLK_LEFT); // face the empty graveyard behind the stone
        while (engine.time().gameTime() < 1.2) ASSERT_TRUE(w.app->runFrame());
        pushKey(SDLK_LEFT, false);
        pushKey(SDLK_SPACE);
        pushKey(SDLK_SPACE, false); // a tap: the mage casts 0.4 s later
        float from = 0;
        bool seen = false, gone = false;
        for (int f = 0; f < 200 && !gone; ++f) {
            ASSERT_TRUE(w.app->runFrame());
            engine.makeCurrent();
            bool alive = false;
            engine.scene().forEachObject([&](gw::SceneObject& o) {
                if (!o.getComponent<game::arrowAndMageDefault>()) return;
                alive = true;
                if (!seen) from = o.position().x;
                seen = true;
                flight[i] = std::max(flight[i], from - o.position().x);
            });
            gone = seen && !alive;
        }
        ASSERT_TRUE(gone) << "the bolt was cast and its life ended";
    }
    // A life counted in frames let a 20 fps bolt fly a frame's worth of steps further.
    EXPECT_GT(flight[0], 40.0f);
    EXPECT_NEAR(flight[0], flight[1], 4.0f);
    std::filesystem::remove_all(dir);
}

TEST(WindowFrameRate, KeysHeldRightAndUpClimbTheHillInTheWindowAtLowRates) {
    const std::string dir = std::string(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") +
                            "/frame-rate-climb-" + std::to_string(::getpid());
    for (int fps : {20, 24, 25, 30, 60}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        GameWindow w(dir, fps);
        if (!w.opened) GTEST_SKIP() << "no offscreen window here";
        gw::Engine& engine = *w.app->engine();
        while (engine.time().gameTime() < 1.0) ASSERT_TRUE(w.app->runFrame());
        pushKey(SDLK_RIGHT);
        pushKey(SDLK_UP);
        while (engine.time().gameTime() < 14.0) ASSERT_TRUE(w.app->runFrame());
        engine.makeCurrent();
        const gw::SceneObject* hero = game::ControlActiveCharacter::activeHero();
        ASSERT_NE(hero, nullptr);
        EXPECT_GT(hero->position().x, 84.0f) << "on the top ledge";
        EXPECT_GT(hero->position().y, 17.5f);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
