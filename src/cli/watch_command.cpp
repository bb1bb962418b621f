/*
 * Opens a recording in a window. The constructor binds the options; run() reads the recording into
 * settings and input actions, adds what this process must supply, picks the first frame and gives
 * everything to a gw::WatchPlayer inside gw::WatchApp. Bad input ends with exit code 2 before a
 * window is opened.
 */
#include "cli/watch_command.hpp"

#include "cli/cli_options.hpp"
#include "game/AutoPlayer.hpp"
#include "game/GameFollow.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/render/asset_dir.hpp"

#include <CLI/CLI.hpp>

#include <ostream>

namespace game {

WatchCommand::WatchCommand(CLI::App& app, const std::string& executable) {
    sceneDir_ = gw::defaultSceneDir(executable);
    options_.window.assetDir = gw::defaultAssetDir(executable);
    CLI::App& cmd = *app.add_subcommand("watch", "Watch a recorded game in a window");
    command_ = &cmd;
    cmd.add_option("FILE", file_, "The recording (sim --record, or a kept game)")->required()->check(CLI::ExistingFile);
    cmd.add_option("--screen", screen_, "Window size in points, WxH (default 1280x720)");
    cmd.add_option("--scene-dir", sceneDir_, "Folder holding menu.json and game.json");
    addFontOption(cmd, options_.window.fontPath);
    // These six values are exact in binary, so comparing the parsed number for equality is
    // reliable.
    cmd.add_option("--speed", options_.speed, "Recorded seconds per second: 0.25, 0.5, 1, 2, 4 or 8")
        ->check(CLI::IsMember({0.25, 0.5, 1.0, 2.0, 4.0, 8.0}));
    cmd.add_option("--wave", options_.wave, "Start at the first frame of this wave")->check(CLI::Range(1, 1000000));
    // Frame 0 can be asked for; the initial -1 means that the option was not given.
    cmd.add_option("--frame", frame_, "Start at this frame (default: where the recorded game began)")
        ->check(CLI::Range(0L, gw::kMaxRunFrames));
    cmd.add_flag("--paused", options_.paused, "Start paused");
    cmd.add_option("--screenshot", options_.window.screenshot, "Write the window's frame to FILE (PNG), then quit");
    cmd.add_option("--screenshot-after", options_.window.screenshotAfter, "Seconds to watch before --screenshot")
        ->check(CLI::Range(0.0, 1e5));
    followGames(options_.window);
}

bool WatchCommand::parsed() const { return command_->parsed(); }

int WatchCommand::run(std::ostream& err) {
    if (!readScreen("gravewatch watch", screen_, options_.window.width, options_.window.height, err)) return 2;
    gw::HeadlessOptions settings;
    std::vector<gw::InputAction> actions;
    if (!gw::HeadlessRunner::readReplay(file_, settings, actions, err)) return 2;
    // These follow readReplay(), which fills settings, so that nothing it writes there can replace
    // them.
    settings.sceneDir = sceneDir_;
    settings.botNamed = AutoPlayer::named;
    settings.replayFile = file_;
    // An unknown player is refused here, while the error can still name the recording.
    if (!settings.autoplayName.empty() && !AutoPlayer::named(settings.autoplayName)) {
        err << file_ << ": played by a built-in player \"" << settings.autoplayName << "\" this build does not have\n";
        return 2;
    }
    // --frame wins, then the recording's gameStartFrame, then 0: with a recorded 300, `--frame 0`
    // starts at 0 and no --frame starts at 300. value() throws on JSON that is not an object,
    // hence the test. This must be worked out before settings is moved from below.
    options_.startFrame = frame_ >= 0                       ? frame_
                          : settings.recordInfo.is_object() ? settings.recordInfo.value("gameStartFrame", 0L)
                                                            : 0L;
    gw::WatchApp app(options_, std::make_unique<gw::WatchPlayer>(std::move(settings), std::move(actions)));
    // A nonzero code from open() becomes the exit code and the loop is not entered.
    if (const int code = app.open(err)) return code;
    return app.run();
}

} // namespace game
