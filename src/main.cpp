// gravewatch: with no arguments opens the window and plays; `gravewatch sim ...` runs headless.

#include "game/AutoPlayer.hpp"
#include "game/RunSummary.hpp"
#include "game/game_types.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine_types.hpp"

#include <CLI/CLI.hpp>
#ifdef GW_HAS_LAB
#include "lab/lab_command.hpp"
#endif
#ifdef GW_HAS_WINDOW
#include "platform/app/windowed/shot_runner.hpp"
#include "platform/app/windowed/windowed_app.hpp"
#include "platform/render/asset_dir.hpp"
#endif

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// "1280x720" -> width, height; false when malformed.
bool parseScreen(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        w = std::stoi(text.substr(0, x), &a);
        h = std::stoi(text.substr(x + 1), &b);
        return a == x && b == text.size() - x - 1 && w > 0 && h > 0 && w <= 16384 && h <= 16384;
    } catch (const std::exception&) {
        return false;
    }
}

// The --set texts as scene overrides; false with `error` describing the first bad one.
bool parseOverrides(const std::vector<std::string>& sets, std::vector<gw::SceneOverride>& out, std::string& error) {
    for (const auto& s : sets) {
        gw::SceneOverride o;
        if (!gw::SceneOverride::parse(s, o, error)) return false;
        out.push_back(std::move(o));
    }
    return true;
}

// CLI11's Range lets NaN through (every comparison with it is false): --seconds nan ran nothing and
// reported success, --dt nan ran on NaN time.
const CLI::Validator kFinite(
    [](std::string& text) {
        try {
            return std::isfinite(std::stod(text)) ? std::string() : "Value " + text + " is not a finite number";
        } catch (const std::exception&) {
            return "Value " + text + " is not a number";
        }
    },
    "FINITE");

// A seed is a whole number 0 .. 2^64-1 written in digits: "-1" was taken as 2^64-1, silently.
const CLI::Validator kSeed(
    [](std::string& text) {
        static const std::string kMax = "18446744073709551615";
        if (text.empty()) return std::string("Value is empty, not a whole number");
        const std::string n = text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
                            (n.size() < kMax.size() || (n.size() == kMax.size() && n <= kMax));
        return digits ? std::string() : "Value " + text + " is not a whole number from 0 to 18446744073709551615";
    },
    "SEED");

} // namespace

int main(int argc, char** argv) {
    gw::registerEngineTypes();
    gw::registerGameTypes();

    CLI::App app{"Gravewatch: guard the tomb stone against endless waves.\n"
                 "With no command: the game in a window (the main menu)."};
    app.require_subcommand(0, 1);
    // The usage follows the message (see the catch below), so no "Run with --help" line.
    app.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string(e.what()) + "\n"; });

    gw::HeadlessOptions sim;
    sim.sceneDir = gw::defaultSceneDir(argv[0]);
    std::string screen = "1280x720";
    std::vector<std::string> sets;
    int scene = -1;
    long frames = -1;
    double seconds = -1;
    CLI::App* simCmd = app.add_subcommand("sim", "Run a scene headless, as fast as the CPU allows");
    auto* sceneOpt = simCmd->add_option("--scene", scene, "Scene index: 0 main menu, 1 game")->check(CLI::Range(0, 1));
    auto* fileOpt = simCmd->add_option("--scene-file", sim.sceneFile, "A scene file to run instead")->check(CLI::ExistingFile);
    auto* framesOpt = simCmd->add_option("--frames", frames, "Frames to run")->check(CLI::Range(0L, gw::kMaxRunFrames));
    auto* secondsOpt = simCmd->add_option("--seconds", seconds, "Real seconds to run at the frame time")->check(kFinite)->check(CLI::Range(0.0, 1e7));
    simCmd->add_option("--dt", sim.dt, "Real seconds per frame (default 1/60)")->check(kFinite)->check(CLI::Range(1e-4, 1.0));
    simCmd->add_option("--seed", sim.seed, "Master random seed (default: the clock)")->check(kSeed);
    simCmd->add_option("--data-dir", sim.dataDir, "Folder of the persistent store (default: none, values kept in memory for the run)");
    simCmd->add_option("--scene-dir", sim.sceneDir, "Folder holding menu.json and game.json");
    simCmd->add_option("--screen", screen, "Screen size in pixels, WxH");
    simCmd->add_option("--trace", sim.traceFile, "Write the event trace (JSON lines) to FILE, - for stdout");
    simCmd->add_option("--dump", sim.dumpFile, "Write the final state of every object to FILE");
    simCmd->add_flag("--dump-all", sim.dumpAll, "The dump also holds private state and the templates");
    simCmd->add_flag("--ads-fail-loads", sim.adsFailLoads, "Every interstitial load of the simulated ad SDK fails");
    simCmd->add_option("--set", sets, "Override a scene value: /Path/To/Object.Component.field=value");
    simCmd->add_flag("--quiet", sim.quiet, "Keep the debug log off stderr");
    simCmd->add_option("--input", sim.inputFile, "A script of timed actions (see the README)")->check(CLI::ExistingFile);
    simCmd->add_option("--record", sim.recordFile, "Record the run (settings and every action) to FILE");
    auto* replayOpt = simCmd->add_option("--replay", sim.replayFile, "Replay a recorded run; its settings win")->check(CLI::ExistingFile);
    bool noSummary = false;
    simCmd->add_flag("--no-summary", noSummary, "Print no summary at the end");
    std::string autoplay;
    auto* autoplayOpt = simCmd->add_option("--autoplay", autoplay, "Let the built-in player play: archer (default), mage or warrior")
                            ->expected(0, 1)
                            ->check(CLI::IsMember({"archer", "mage", "warrior"}, CLI::ignore_case));
    simCmd->add_flag("--until-game-over", sim.untilGameOver, "Stop as soon as the game is over");
    framesOpt->excludes(secondsOpt);
    (void)sceneOpt;
    (void)fileOpt;
#ifdef GW_HAS_LAB
    const gw::LabCommand lab(app, argv[0]);
#endif

#ifdef GW_HAS_WINDOW
    // The windowed game: top-level options of the command without a subcommand.
    gw::WindowedOptions win;
    win.sceneDir = gw::defaultSceneDir(argv[0]);
    win.assetDir = gw::defaultAssetDir(argv[0]);
    std::string winScreen = "1280x720";
    app.add_option("--screen", winScreen, "Window size in points, WxH (default 1280x720)");
    app.add_flag("--fullscreen", win.fullscreen, "Fill the whole screen");
    app.add_option("--data-dir", win.dataDir, "Folder of the persistent store (default: the user's data folder)");
    app.add_option("--seed", win.seed, "Master random seed (default: the clock)")->check(kSeed);
    app.add_option("--scene-dir", win.sceneDir, "Folder holding menu.json and game.json");
    app.add_option("--font", win.fontPath, "TrueType font for text (default: $GRAVEWATCH_FONT, else DejaVu Sans)");
    app.add_option("--screenshot", win.screenshot, "Write the window's frame to FILE (PNG), then quit");
    app.add_option("--screenshot-after", win.screenshotAfter, "Seconds to play before --screenshot (default 2)")->check(CLI::Range(0.0, 1e5));

    gw::ShotOptions shot;
    shot.sceneDir = win.sceneDir;
    shot.assetDir = win.assetDir;
    std::string shotScreen = "1280x720";
    CLI::App* shotCmd = app.add_subcommand("shot", "Run a scene headless, then draw its frame into a PNG (no display needed)");
    auto* shotScene = shotCmd->add_option("--scene", shot.sceneIndex, "Scene index: 0 main menu, 1 game")->check(CLI::Range(0, 1));
    auto* shotFile = shotCmd->add_option("--scene-file", shot.sceneFile, "A scene file to draw instead")->check(CLI::ExistingFile);
    shotCmd->add_option("--after", shot.after, "Real seconds to run (1/60 s frames) before drawing")->required()->check(CLI::Range(0.0, 1e5));
    shotCmd->add_option("--screen", shotScreen, "Frame size in pixels, WxH (default 1280x720)");
    shotCmd->add_option("--input", shot.inputFile, "A script of timed actions, as for `sim --input`")->check(CLI::ExistingFile);
    shotCmd->add_option("--seed", shot.seed, "Master random seed (default 1)")->check(kSeed);
    shotCmd->add_option("--scene-dir", shot.sceneDir, "Folder holding menu.json and game.json");
    shotCmd->add_option("--data-dir", shot.dataDir, "Folder of a persistent store to read (default: none, values in memory)");
    shotCmd->add_option("--font", shot.fontPath, "TrueType font for text (default: $GRAVEWATCH_FONT, else DejaVu Sans)");
    shotCmd->add_option("--out", shot.out, "The PNG to write")->required();
    std::vector<std::string> shotSets;
    shotCmd->add_option("--set", shotSets, "Override a scene value, as for `sim --set`");
    shotScene->excludes(shotFile);
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        // A wrong command line gets the usage of what it tried to run.
        if (code != 0) std::cerr << (simCmd->parsed() ? simCmd->help(argv[0]) : app.help());
        return code == 0 ? 0 : 2;
    }

    if (simCmd->parsed()) {
        sim.summary = !noSummary;
        sim.observer = [] { return std::make_unique<gw::RunSummary>(); };
        if (autoplayOpt->count() > 0) {
            game::classCharacter hero = game::classCharacter::Archer;
            if (!autoplay.empty() && !gw::AutoPlayer::parseClass(autoplay, hero)) {
                std::cerr << "gravewatch sim: --autoplay \"" << autoplay << "\" must be archer, mage or warrior\n";
                return 2;
            }
            sim.autoplay = [hero] { return std::make_unique<gw::AutoPlayer>(hero); };
        }
        if (replayOpt->count() > 0) return gw::HeadlessRunner(sim).run(std::cout, std::cerr);
        if (scene < 0 && sim.sceneFile.empty()) {
            std::cerr << "gravewatch sim: give --scene N or --scene-file PATH\n" << simCmd->help(argv[0]);
            return 2;
        }
        if (frames < 0 && seconds < 0) {
            std::cerr << "gravewatch sim: give --frames F or --seconds S\n" << simCmd->help(argv[0]);
            return 2;
        }
        if (scene >= 0) sim.sceneIndex = scene;
        if (frames >= 0) sim.frames = frames;
        if (seconds >= 0) sim.seconds = seconds;
        if (seconds >= 0 && gw::framesFor(seconds, sim.dt) > gw::kMaxRunFrames) {
            std::cerr << "gravewatch sim: --seconds " << seconds << " at --dt " << sim.dt << " is more than "
                      << gw::kMaxRunFrames << " frames\n" << simCmd->help(argv[0]);
            return 2;
        }
        if (!parseScreen(screen, sim.screenWidth, sim.screenHeight)) {
            std::cerr << "gravewatch sim: --screen \"" << screen << "\" must read WxH, e.g. 1280x720\n" << simCmd->help(argv[0]);
            return 2;
        }
        if (std::string error; !parseOverrides(sets, sim.overrides, error)) {
            std::cerr << "gravewatch sim: --set " << error << '\n' << simCmd->help(argv[0]);
            return 2;
        }
        return gw::HeadlessRunner(sim).run(std::cout, std::cerr);
    }

#ifdef GW_HAS_LAB
    if (lab.parsed()) return lab.run(std::cerr);
#endif
#ifdef GW_HAS_WINDOW
    if (shotCmd->parsed()) {
        if (shot.sceneIndex < 0 && shot.sceneFile.empty()) {
            std::cerr << "gravewatch shot: give --scene N or --scene-file PATH\n" << shotCmd->help();
            return 2;
        }
        if (!parseScreen(shotScreen, shot.width, shot.height)) {
            std::cerr << "gravewatch shot: --screen \"" << shotScreen << "\" must read WxH, e.g. 1280x720\n";
            return 2;
        }
        if (std::string error; !parseOverrides(shotSets, shot.overrides, error)) {
            std::cerr << "gravewatch shot: --set " << error << '\n';
            return 2;
        }
        return gw::ShotRunner(shot).run(std::cerr);
    }
    if (!parseScreen(winScreen, win.width, win.height)) {
        std::cerr << "gravewatch: --screen \"" << winScreen << "\" must read WxH, e.g. 1280x720\n";
        return 2;
    }
    gw::WindowedApp game(win);
    if (const int code = game.open(std::cerr)) return code;
    return game.run();
#else
    std::cerr << "gravewatch: the windowed game is not part of this build; try `gravewatch sim --help`\n";
    return 2;
#endif
}
