#include "board/run_verifier.hpp"

#include "lab/sha256.hpp"
#include "game/AutoPlayer.hpp"
#include "lab/game_record.hpp"
#include "lab/game_recorder.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/json_depth.hpp"
#include "platform/core/text_file.hpp"

#include <nlohmann/json.hpp>

#include <ctime>
#include <limits>
#include <sstream>

namespace board {

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The lab's recorder, with a CPU limit of the board's own: the lab's ends a game at its budget
// just as at the recording's last frame, and a board must tell the two apart.
class BoundedRecorder final : public gw::RunObserver {
public:
    BoundedRecorder(game::GameRecord& record, double capSeconds, double dt, double cpuSeconds, bool& overBudget)
        : recorder_(record, capSeconds, std::numeric_limits<double>::infinity(), dt),
          cpuEnd_(threadCpuSeconds() + cpuSeconds), overBudget_(overBudget) {}
    void attach(gw::Engine& engine) override { recorder_.attach(engine); }
    void summary(gw::Engine& engine, std::ostream& out) override { recorder_.summary(engine, out); }
    bool finished() const override {
        // The clock is read every 64th frame: a frame takes microseconds, the clock call a tenth of one.
        if (!overBudget_ && ++calls_ % 64 == 0 && threadCpuSeconds() > cpuEnd_) overBudget_ = true;
        return overBudget_ || recorder_.finished();
    }

private:
    game::GameRecorder recorder_;
    double cpuEnd_;
    bool& overBudget_;
    mutable unsigned calls_ = 0;
};

VerifiedRun refused(std::string code, std::string problem) {
    VerifiedRun run;
    run.code = std::move(code);
    run.problem = std::move(problem);
    return run;
}

std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

} // namespace

RunVerifier::RunVerifier(std::string sceneDir, VerifyLimits limits) : sceneDir_(std::move(sceneDir)), limits_(limits) {
    std::string all;
    for (const std::string& path : gw::scenePathsIn(sceneDir_)) {
        std::string text;
        std::vector<std::string> problems;
        if (gw::readTextFile(path, text, problems)) all += game::Sha256::of(text);
    }
    sceneSet_ = game::Sha256::of(all);
}

VerifiedRun RunVerifier::verify(const std::string& recording) const {
    if (recording.size() > limits_.maxRecordingBytes)
        return refused("too_large",
                       "the recording is larger than " + std::to_string(limits_.maxRecordingBytes) + " bytes");

    gw::HeadlessOptions options;
    std::vector<gw::InputAction> actions;
    std::ostringstream problems;
    if (!gw::HeadlessRunner::readReplayBytes(recording, "recording", options, actions, problems)) {
        std::string why = problems.str();
        while (!why.empty() && why.back() == '\n') why.pop_back();
        return refused("recording", why);
    }
    // Fields the current reader does not know yet: a recording made on other scenes says so.
    const nlohmann::json header = nlohmann::json::parse(firstLine(recording), nullptr, false);
    if (header.is_object() && header.contains("sceneSet") && header["sceneSet"] != sceneSet_)
        return refused("scene_set", "the recording was made on another scene set than this board plays");
    if (!options.sceneFile.empty())
        return refused("not_allowed", "a ranked run plays the game's own scenes, not a scene file");
    if (!options.overrides.empty())
        return refused("not_allowed", "a ranked run plays the scenes as shipped (no --set values)");
    if (options.dt < 1.0 / 1000 || options.dt > 0.1)
        return refused("not_allowed", "the frame time must be between 1/1000 and 1/10 s");
    // Real time bounds game time (the time scale never runs faster), plus pauses and ads.
    const double realSeconds = static_cast<double>(options.frames.value_or(0)) * options.dt;
    if (realSeconds > 2 * limits_.maxGameSeconds + 60)
        return refused("too_long", "the recording is longer than this board replays");

    VerifiedRun run;
    run.seed = options.seed;
    run.frames = options.frames.value_or(0);
    // The identity is what the replay reads, so an edit of spacing or key order is the same run.
    nlohmann::json identity = {{"seed", options.seed},
                               {"dt", options.dt},
                               {"frames", run.frames},
                               {"scene", options.sceneIndex ? nlohmann::json(*options.sceneIndex) : nlohmann::json()},
                               {"screen", {options.screenWidth, options.screenHeight}},
                               {"adsFailLoads", options.adsFailLoads},
                               {"autoplay", options.autoplayName}};
    std::string identityText = identity.dump() + '\n';
    for (const auto& a : actions) identityText += a.toJson().dump() + '\n';
    run.key = game::Sha256::of(identityText);

    game::GameRecord record;
    bool overBudget = false;
    gw::HeadlessOptions play;
    play.sceneDir = sceneDir_;
    play.replayBytes = recording;
    play.botNamed = game::AutoPlayer::named; // a bot's run names its bot, whose actions are not recorded
    play.memoryStore = true;
    play.quiet = true;
    play.untilGameOver = true;
    const double cap = limits_.maxGameSeconds, cpu = limits_.maxCpuSeconds, dt = options.dt;
    play.observer = [&record, &overBudget, cap, dt, cpu] {
        return std::make_unique<BoundedRecorder>(record, cap, dt, cpu, overBudget);
    };
    std::ostringstream summary, errors;
    const int code = gw::HeadlessRunner(std::move(play)).run(summary, errors);
    if (code != 0) {
        std::string why = errors.str();
        while (!why.empty() && why.back() == '\n') why.pop_back();
        return refused("did_not_play", "the recording does not play on this board: " + why);
    }
    if (overBudget) return refused("cpu_budget", "the replay took more CPU time than this board gives one run");
    if (record.end == game::GameRecord::End::Cap)
        return refused("too_long", "the game lasted longer than this board ranks");
    run.ok = true;
    run.wave = record.wave;
    run.gameTime = record.gameTime;
    return run;
}

} // namespace board
