/*
 * Turns the command line of `shot` into gw::ShotOptions and hands them to gw::ShotRunner. The
 * constructor binds the options to members, so CLI11 writes the values straight into this object
 * while it parses. run() belongs after that parse: it makes the checks that one option alone
 * cannot settle, and returns 2 at the first that fails, before the runner is started.
 */
#include "cli/shot_command.hpp"

#include "cli/cli_options.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/render/asset_dir.hpp"
#ifdef GW_HAS_BOARD_CLIENT
#include "platform/boardhttp/http_board_client.hpp"
#endif

#include <ostream>

namespace game {

// CLI11 keeps references to the members bound here, so this object must stay at one address until
// the parse is over.
ShotCommand::ShotCommand(CLI::App& app, const std::string& executable) : executable_(executable) {
    options_.sceneDir = gw::defaultSceneDir(executable);
    options_.assetDir = gw::defaultAssetDir(executable);
    CLI::App& cmd =
        *app.add_subcommand("shot", "Run a scene headless, then draw its frame into a PNG (no display needed)");
    command_ = &cmd;
    auto* scene =
        cmd.add_option("--scene", options_.sceneIndex, "Scene index: 0 main menu, 1 game")->check(CLI::Range(0, 1));
    auto* file =
        cmd.add_option("--scene-file", options_.sceneFile, "A scene file to draw instead")->check(CLI::ExistingFile);
    // This refuses both options together; that neither was given is found only in run().
    scene->excludes(file);
    cmd.add_option("--after", options_.after, "Real seconds to run (1/60 s frames) before drawing")
        ->required()
        ->check(CLI::Range(0.0, 1e5));
    addSceneOptions(cmd, {screen_, options_.seed, options_.sceneDir, options_.dataDir},
                    {"Frame size in pixels, WxH, each side at most 8192 (default 1280x720)",
                     "Master random seed (default 1)",
                     "Folder of a persistent store to read (default: none, values in memory)"});
    cmd.add_option("--input", options_.inputFile, "A script of timed actions, as for `sim --input`")
        ->check(CLI::ExistingFile);
    addFontOption(cmd, options_.fontPath);
    cmd.add_option("--out", options_.out, "The PNG to write")->required();
    cmd.add_option("--set", sets_, "Override a scene value, as for `sim --set`");
#ifdef GW_HAS_BOARD_CLIENT
    cmd.add_option("--board", board_, "A leaderboard to read, http(s)://HOST[:PORT][/PATH] (the Board screen)");
#endif
}

bool ShotCommand::parsed() const { return command_->parsed(); }

int ShotCommand::run(std::ostream& err) {
    // A negative sceneIndex means no --scene, since the option itself takes only 0 and 1.
    if (options_.sceneIndex < 0 && options_.sceneFile.empty()) {
        err << "gravewatch shot: give --scene N or --scene-file PATH\n" << command_->help();
        return 2;
    }
    // The smaller shot limit is passed in place of the default: 8192x8192 is accepted, 8193x720
    // gives exit code 2.
    if (!readScreen("gravewatch shot", screen_, options_.width, options_.height, err, kMaxShotSide)) return 2;
    // The scene folder matters only when an index picks the scene, so --scene-file works even if
    // the folder lacks its scenes.
    if (const std::string missing = gw::missingScenesMessage(executable_, options_.sceneDir);
        options_.sceneFile.empty() && !missing.empty()) {
        err << "gravewatch shot: " << missing << '\n';
        return 2;
    }
    if (!readOverrides("gravewatch shot", sets_, options_.overrides, err)) return 2;
#ifdef GW_HAS_BOARD_CLIENT
    if (!board_.empty()) {
        std::string problem;
        if (!gw::HttpBoardClient::checkAddress(board_, problem)) {
            err << "gravewatch shot: --board " << problem << '\n';
            return 2;
        }
        // A queue folder that is none: a screenshot sends no queued run of the player's.
        options_.makeBoard = [this] {
            // board_ is read when the factory is called, through the captured this, so the command
            // must outlive that call.
            gw::HttpBoardOptions o;
            o.address = board_;
            o.dataFolder = "/nonexistent/gravewatch-shot";
            return std::make_unique<gw::HttpBoardClient>(o);
        };
    }
#endif
    return gw::ShotRunner(options_).run(err);
}

} // namespace game
