/*
 * Binds the options of the windowed game to the application itself, then starts gw::WindowedApp
 * with them. run() is called after the parse and checks the size, the leaderboard address and the
 * scene folder in that order, returning 2 before a window is opened if one is wrong. With the
 * board client built in, the constructor also leaves a factory in options_ that makes a client for
 * an address and a folder.
 */
#include "cli/window_command.hpp"

#include "cli/cli_options.hpp"
#include "game/GameFollow.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/windowed/windowed_app.hpp"
#include "platform/render/asset_dir.hpp"
#ifdef GW_HAS_BOARD_CLIENT
#include "platform/boardhttp/http_board_client.hpp"
#endif

#include <iostream>
#include <mutex>
#include <ostream>

namespace game {

WindowCommand::WindowCommand(CLI::App& app, const std::string& executable) : executable_(executable) {
    options_.sceneDir = gw::defaultSceneDir(executable);
    options_.assetDir = gw::defaultAssetDir(executable);
    // The options go on `app` and not on a subcommand, so there is no parsed() to ask here.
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
    app.add_option("--board", options_.boardAddress,
                   "The leaderboard's address, http(s)://HOST[:PORT][/PATH], kept for later launches (off: forget it)");
    followGames(options_);
#ifdef GW_HAS_BOARD_CLIENT
    // The client's messages come from its worker thread as well: straight to stderr, one line at a time.
    options_.makeBoard = [](const std::string& address, const std::string& folder,
                            std::function<void(const std::string&)> log) -> std::unique_ptr<gw::BoardClient> {
        // The address is checked again because it may be one kept from an earlier launch, which
        // run() has not seen. A bad one is logged and gives no client, so it does not stop the
        // game.
        std::string problem;
        if (!gw::HttpBoardClient::checkAddress(address, problem)) {
            log("board: " + problem + "; no board this time");
            return nullptr;
        }
        gw::HttpBoardOptions o;
        o.address = address;
        o.dataFolder = folder;
        o.log = [](const std::string& line) {
            // Being static, the one mutex is shared by every client's log function; a mutex per
            // client would let their lines mix.
            static std::mutex lines;
            const std::lock_guard<std::mutex> lock(lines);
            std::cerr << "gravewatch: " << line << std::endl;
        };
        return std::make_unique<gw::HttpBoardClient>(std::move(o));
    };
#endif
}

int WindowCommand::run(std::ostream& err) {
    if (!readScreen("gravewatch", screen_, options_.width, options_.height, err)) return 2;
#ifdef GW_HAS_BOARD_CLIENT
    // An empty address means no --board, and "off" is a command to forget the kept one. Neither is
    // an address, so both pass by the check and reach WindowedApp as they are.
    if (std::string problem; !options_.boardAddress.empty() && options_.boardAddress != "off" &&
                             !gw::HttpBoardClient::checkAddress(options_.boardAddress, problem)) {
        err << "gravewatch: --board " << problem << '\n';
        return 2;
    }
#endif
    // No option here names a single scene file, so the folder must be complete in every case.
    if (const std::string missing = gw::missingScenesMessage(executable_, options_.sceneDir); !missing.empty()) {
        err << "gravewatch: " << missing << '\n';
        return 2;
    }
    gw::WindowedApp game(options_);
    // run() is reached only when open() returns 0; any other value is the exit code.
    if (const int code = game.open(err)) return code;
    return game.run();
}

} // namespace game
