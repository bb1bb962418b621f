// The game-over panel's WATCH in a window (SDL's offscreen one): the game just played is kept and
// replays headless to where it ended; watching it takes the window until the player closes the
// view, then the game goes on, and closing the window while watching closes the game.
#include "game/RecordingCheck.hpp"
#include "flow/GameManager.hpp"
#include "game/game_types.hpp"
#include "platform/app/headless/input_script.hpp"
#include "platform/app/windowed/windowed_app.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/store/recording_shelf.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

// A button's command as the window's devices give it (recorded with the session).
void command(gw::WindowedApp& app, const char* method) {
    gw::InputAction a;
    a.kind = gw::InputAction::Kind::Command;
    a.target = "/Managers/GameManager";
    a.method = method;
    app.act(a);
}

// The window reads its events before the frame that opens the view: these come while watching.
Uint32 pushEscape(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    return 0;
}
Uint32 pushQuit(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

TEST(GameOverWatch, TheGameJustPlayedIsKeptAndWatchedInTheWindow) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    gw::registerEngineTypes();
    game::registerGameTypes();
    const std::string dir = ::testing::TempDir() + "gw-game-over-watch-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    gw::WindowedOptions options;
    options.width = 640;
    options.height = 360;
    options.dataDir = dir;
    options.sceneDir = GW_SOURCE_DIR "/scenes";
    options.assetDir = GW_SOURCE_DIR "/assets";
    options.seed = 3;
    options.overrides.push_back({"/Managers/GameManager", "GameManager", "PlayerHealth", 1});
    options.waveOf = [](gw::Engine& e) { return e.scene().index() == 1 ? 1 : 0; };
    options.gameOver = [](gw::Engine& e) {
        const auto* m = e.scene().findFirst<game::GameManager>();
        return e.scene().index() == 1 && m && m->isGameOver();
    };
    gw::WindowedApp app(options);
    std::ostringstream err;
    if (app.open(err) != 0) GTEST_SKIP() << "no offscreen window here: " << err.str();
    app.setFixedFrameSeconds(1.0 / 30);
    command(app, "loadSceneManin");
    for (int i = 0; i < 30 * 120 && app.lastGame().empty(); ++i) ASSERT_TRUE(app.runFrame());
    ASSERT_FALSE(app.lastGame().empty()) << "nobody guards the stone: one enemy ends the game";

    game::RecordingOutcome outcome;
    std::string error;
    ASSERT_TRUE(game::RecordingCheck::replay(app.lastGame(), options.sceneDir, outcome, error)) << error;
    EXPECT_TRUE(outcome.over);
    ASSERT_NE(app.shelf(), nullptr);
    EXPECT_EQ(app.shelf()->last().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(app.shelf()->bestPath()));

    // WATCH, then Esc: the view takes the frames until it closes, then the window's game goes on.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    const long frameBefore = app.engine()->time().frameCount();
    command(app, "watchLastGame");
    ASSERT_TRUE(app.runFrame());
    ASSERT_TRUE(app.watching());
    EXPECT_EQ(app.engine()->setting("watch"), "");
    SDL_AddTimer(300, pushEscape, nullptr);
    for (int i = 0; i < 2000 && app.watching(); ++i) {
        ASSERT_TRUE(app.runFrame());
        SDL_Delay(1);
    }
    EXPECT_FALSE(app.watching());
    EXPECT_EQ(app.engine()->time().frameCount(), frameBefore + 1) << "the game waited while it was watched";
    ASSERT_TRUE(app.runFrame());
    // WATCH, then the window closes: the game closes too.
    command(app, "watchLastGame");
    ASSERT_TRUE(app.runFrame());
    SDL_AddTimer(300, pushQuit, nullptr);
    bool open = true;
    for (int i = 0; i < 2000 && open; ++i) {
        open = app.runFrame();
        SDL_Delay(1);
    }
    EXPECT_FALSE(open);
    std::filesystem::remove_all(dir);
}

} // namespace
