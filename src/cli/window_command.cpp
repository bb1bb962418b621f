#include "cli/window_command.hpp"

#include "cli/cli_options.hpp"
#include "game/GameFollow.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/windowed/windowed_app.hpp"
#include "platform/render/asset_dir.hpp"

#include <ostream>

namespace game {

WindowCommand::WindowCommand(CLI::App& app, const std::string& executable) : executable_(executable) {
    options_.sceneDir = gw::defaultSceneDir(executable);
    options_.assetDir = gw::defaultAssetDir(executable);
    addSceneOptions(app, {screen_, options_.seed, options_.sceneDir, options_.dataDir},
                    {"Window size in points, WxH (default 1280x720)", "Master random seed (default: the clock)",
                     "Folder of the persistent store (default: the user's data folder)"});
    app.add_flag("--fullscreen", options_.fullscreen, "Fill the whole screen");
    app.add_flag("--verbose", options_.verbose, "Print the game's diagnostic log lines on the terminal");
    addFontOption(app, options_.fontPath);
    app.add_option("--screenshot", options_.screenshot, "Write the window's frame to FILE (PNG), then quit");
    app.add_option("--screenshot-after", options_.screenshotAfter, "Seconds to play before --screenshot (default 2)")
        ->check(CLI::Range(0.0, 1e5));
    app.add_option("--trace", options_.traceFile, "Write the event trace (JSON lines) to FILE, as sim does");
    app.add_option("--record", options_.recordFile, "Write the whole session's recording to FILE when it ends");
    followGames(options_);
}

int WindowCommand::run(std::ostream& err) {
    if (!readScreen("gravewatch", screen_, options_.width, options_.height, err)) return 2;
    if (const std::string missing = gw::missingScenesMessage(executable_, options_.sceneDir); !missing.empty()) {
        err << "gravewatch: " << missing << '\n';
        return 2;
    }
    gw::WindowedApp game(options_);
    if (const int code = game.open(err)) return code;
    return game.run();
}

} // namespace game
