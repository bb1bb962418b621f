/*
 * Gathers the options of `sim` and runs the scene through gw::HeadlessRunner. CLI11 writes into
 * the members during the parse; values that depend on other options, such as scene_, frames_,
 * seconds_ and daily_, wait in fields of their own until run() settles them into options_. A
 * replay skips settle(), but --autoplay and the comparison of output and input files still apply
 * to it. A check that fails leaves its message on `err` and ends the run with exit code 2.
 */
#include "cli/sim_command.hpp"

#include "cli/cli_options.hpp"
#include "game/AutoPlayer.hpp"
#include "game/RunSummary.hpp"
#include "game/common/dailyGame.hpp"

#include <filesystem>
#include <iterator>
#include <ostream>
#include <sstream>
#include <utility>

namespace game {

SimCommand::SimCommand(CLI::App& app, const std::string& executable) : executable_(executable) {
    options_.sceneDir = gw::defaultSceneDir(executable);
    CLI::App& cmd = *app.add_subcommand("sim", "Run a scene headless, as fast as the CPU allows");
    command_ = &cmd;
    cmd.add_option("--scene", scene_, "Scene index: 0 main menu, 1 game")->check(CLI::Range(0, 1));
    cmd.add_option("--scene-file", options_.sceneFile, "A scene file to run instead")->check(CLI::ExistingFile);
    // Zero frames is a legal length. The initial -1 lies outside the range, which is how settle()
    // knows that the option was not given.
    auto* frames = cmd.add_option("--frames", frames_, "Frames to run")->check(CLI::Range(0L, gw::kMaxRunFrames));
    auto* seconds = cmd.add_option("--seconds", seconds_, "Real seconds to run at the frame time")
                        ->check(finiteNumber())
                        ->check(CLI::Range(0.0, 1e7));
    frames->excludes(seconds);
    // The range keeps dt above zero, but the two limits do not bound the length together: 1e7
    // seconds at 1e-4 is about 1e11 frames, so settle() checks the pair.
    cmd.add_option("--dt", options_.dt, "Real seconds per frame (default 1/60)")
        ->check(finiteNumber())
        ->check(CLI::Range(1e-4, 1.0));
    addSceneOptions(cmd, {screen_, options_.seed, options_.sceneDir, options_.dataDir},
                    {"Screen size in pixels, WxH", "Master random seed (default: the clock)",
                     "Folder of the persistent store (default: none, values kept in memory for the run)"});
    cmd.add_option("--trace", options_.traceFile, "Write the event trace (JSON lines) to FILE, - for stdout");
    cmd.add_option("--dump", options_.dumpFile, "Write the final state of every object to FILE");
    cmd.add_flag("--dump-all", options_.dumpAll, "The dump also holds private state and the templates");
    cmd.add_flag("--ads-fail-loads", options_.adsFailLoads, "Every interstitial load of the simulated ad SDK fails");
    cmd.add_option("--set", sets_, "Override a scene value: /Path/To/Object.Component.field=value");
    cmd.add_flag("--quiet", options_.quiet, "Keep the debug log off stderr");
    cmd.add_flag("--verbose", options_.verbose, "Print the game's diagnostic log lines too (they are in the trace)");
    cmd.add_option("--input", options_.inputFile, "A script of timed actions (see the README)")
        ->check(CLI::ExistingFile);
    cmd.add_option("--record", options_.recordFile, "Record the run (settings and every action) to FILE");
    // The option is kept because run() asks its count() whether this is a replay.
    replayOption_ = cmd.add_option("--replay", options_.replayFile, "Replay a recorded run; its settings win")
                        ->check(CLI::ExistingFile);
    cmd.add_flag("--no-summary", noSummary_, "Print no summary at the end");
    // The class may be left out. autoplay_ is then empty although the option was given, so
    // settleAutoplay() goes by the count and not by the text.
    autoplayOption_ =
        cmd.add_option("--autoplay", autoplay_, "Let the built-in player play: archer (default), mage or warrior")
            ->expected(0, 1)
            ->check(CLI::IsMember({"archer", "mage", "warrior"}, CLI::ignore_case));
    cmd.add_flag("--until-game-over", options_.untilGameOver, "Stop as soon as the game is over");
    // excludes() looks the name up at once and throws if it is unknown, so addSceneOptions, which
    // adds --seed, has to come first.
    cmd.add_option("--daily", daily_, "Play the daily graveyard of a UTC day, YYYY-MM-DD (its seed; scene 1)")
        ->excludes("--seed");
}

bool SimCommand::parsed() const { return command_->parsed(); }

// The executable's path is put before the subcommand's name in the usage line.
std::string SimCommand::help() const { return command_->help(executable_); }

int SimCommand::run(std::ostream& out, std::ostream& err) {
    options_.summary = !noSummary_;
    options_.observer = [] { return std::make_unique<RunSummary>(); };
    options_.botNamed = AutoPlayer::named;
    // Both hold for a replay as well, so they stand outside the replay test: --record must not
    // name the file that --replay reads.
    if (!settleAutoplay(err) || !outputsSpareInputs(err)) return 2;
    // A replay brings its own scene, length and settings.
    if (replayOption_->count() == 0 && !settle(err)) return 2;
    // This comes after settle(), so a command line with no scene at all is told that first. A
    // scene file does not need the folder's scenes.
    if (const std::string missing = gw::missingScenesMessage(executable_, options_.sceneDir);
        replayOption_->count() == 0 && options_.sceneFile.empty() && !missing.empty()) {
        err << "gravewatch sim: " << missing << '\n';
        return 2;
    }
    return gw::HeadlessRunner(options_).run(out, err);
}

bool SimCommand::settleAutoplay(std::ostream& err) {
    if (autoplayOption_->count() == 0) return true;
    classCharacter hero = classCharacter::Archer;
    if (!autoplay_.empty() && !AutoPlayer::parseClass(autoplay_, hero)) {
        err << "gravewatch sim: --autoplay \"" << autoplay_ << "\" must be archer, mage or warrior\n";
        return false;
    }
    // hero is captured by value because the factory outlives this function.
    options_.autoplay = [hero] { return std::make_unique<AutoPlayer>(hero); };
    // The name is taken from the class, so a bare --autoplay gets one too.
    options_.autoplayName = AutoPlayer::className(hero);
    return true;
}

// Settles the day first, because it can supply the scene that the next check asks for. Values that
// were not given are not copied, which leaves the defaults of options_ in place.
bool SimCommand::settle(std::ostream& err) {
    if (!daily_.empty() && !settleDaily(err)) return false;
    if (scene_ < 0 && options_.sceneFile.empty()) return refuse(err, "give --scene N or --scene-file PATH");
    if (frames_ < 0 && seconds_ < 0) return refuse(err, "give --frames F or --seconds S");
    if (scene_ >= 0) options_.sceneIndex = scene_;
    if (frames_ >= 0) options_.frames = frames_;
    if (seconds_ >= 0) options_.seconds = seconds_;
    // The range of --frames cannot catch a length given in seconds. At 1/60 s per frame, 1e7
    // seconds is about 6e8 frames, and the count is held to the same kMaxRunFrames.
    if (seconds_ >= 0 && gw::framesFor(seconds_, options_.dt) > gw::kMaxRunFrames) {
        std::ostringstream message;
        message << "--seconds " << seconds_ << " at --dt " << options_.dt << " is more than " << gw::kMaxRunFrames
                << " frames";
        return refuse(err, message.str());
    }
    // The first failure stops the second read. Both write only their message, so the usage is
    // added here once, where refuse() would write both.
    const bool read = readScreen("gravewatch sim", screen_, options_.screenWidth, options_.screenHeight, err) &&
                      readOverrides("gravewatch sim", sets_, options_.overrides, err);
    if (!read) err << help();
    return read;
}

// An output written over a file the run reads (--record over its --input script) would destroy it.
bool SimCommand::outputsSpareInputs(std::ostream& err) const {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--record", &options_.recordFile}, {"--dump", &options_.dumpFile}, {"--trace", &options_.traceFile}};
    const std::pair<const char*, const std::string*> inputs[] = {
        {"--input", &options_.inputFile}, {"--replay", &options_.replayFile}, {"--scene-file", &options_.sceneFile}};
    // An empty name is an option not given and "-" is a standard stream, so neither can clash. The
    // texts are compared before the disk is asked: equivalent() finds one file under two spellings
    // or links, but yields false for files that do not exist yet, and two outputs both called
    // new.json must still clash.
    auto same = [](const std::string& a, const std::string& b) {
        if (a.empty() || b.empty() || a == "-" || b == "-") return false;
        std::error_code ec;
        return a == b || std::filesystem::equivalent(a, b, ec);
    };
    for (std::size_t o = 0; o < std::size(outputs); ++o) {
        const auto& [outName, out] = outputs[o];
        for (const auto& [inName, in] : inputs)
            if (same(*out, *in))
                return refuse(err, std::string(outName) + " names the " + inName + " file " + *in +
                                       ": it would be written over; give another file");
        // Starting at o + 1 compares each pair of outputs once: record with dump, record with
        // trace, then dump with trace.
        for (std::size_t later = o + 1; later < std::size(outputs); ++later)
            if (same(*out, *outputs[later].second))
                return refuse(err, std::string(outName) + " and " + outputs[later].first + " name one file " + *out);
    }
    return true;
}

// Derives the seed from the day and stores the day with the run's settings. No typed seed is lost
// here, as the parser refuses --seed beside --daily.
bool SimCommand::settleDaily(std::ostream& err) {
    std::uint64_t seed = 0;
    if (!dailySeed(daily_, seed)) return refuse(err, "--daily \"" + daily_ + "\" is not a day YYYY-MM-DD");
    options_.seed = seed;
    // Scene 1 is only a default: `--daily` with --scene 0 or a scene file keeps that choice.
    if (scene_ < 0 && options_.sceneFile.empty()) scene_ = 1;
    options_.settings = {{kDateSetting, daily_}, {kDailySetting, daily_}};
    options_.recordInfo = {{"daily", daily_}};
    return true;
}

bool SimCommand::refuse(std::ostream& err, const std::string& message) const {
    err << "gravewatch sim: " << message << '\n' << help();
    return false;
}

} // namespace game
