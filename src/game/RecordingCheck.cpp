/*
 * Replays a recording without a window and gathers what came of it. replay() first parses the
 * bytes itself, to refuse unusable ones early and to copy out the header values, then hands the
 * same bytes to a headless run. During that run an observer writes wave, time and frames straight
 * into the caller's outcome, while a hashing stream takes in the trace.
 */
#include "game/RecordingCheck.hpp"

#include "game/AutoPlayer.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/headless/recording.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/hashing_stream.hpp"
#include "platform/log/trace_event.hpp"

#include <algorithm>
#include <memory>
#include <sstream>

namespace game {
namespace {

// Follows the trace for the wave reached and the moment the stone's health ran out.
class OutcomeObserver final : public gw::RunObserver {
public:
    explicit OutcomeObserver(RecordingOutcome& out) : out_(out) {}
    void attach(gw::Engine& engine) override {
        engine_ = &engine;
        engine.trace().addListener([this](const nlohmann::json& line) {
            const gw::TraceEvent e(line);
            const std::string_view event = e.name();
            if (event == "waveTick") out_.wave = std::max(out_.wave, e.integer("wave", 0));
            else if (event == "health" && e.integer("value", 1) <= 0 && !out_.over) {
                // Only the first drop to 0 or less sets the end time; an event without a value
                // reads as 1 and ends nothing.
                out_.over = true;
                out_.gameTime = engine_->time().gameTime();
            }
        });
    }
    void summary(gw::Engine& engine, std::ostream&) override {
        // A recording that stops before game over gets the time at the end of the run instead.
        if (!out_.over) out_.gameTime = engine.time().gameTime();
        out_.frames = engine.time().frameCount();
    }

private:
    RecordingOutcome& out_;
    gw::Engine* engine_ = nullptr;
};

} // namespace

bool RecordingCheck::replay(const std::string& bytes, const std::string& sceneDir, RecordingOutcome& out,
                            std::string& error) {
    // Drops the results of an earlier call. A run that fails can still leave partial values here,
    // so read them only after true.
    out = RecordingOutcome{};
    gw::Recording peek;
    // Checked before parsing, so another version gets this message and not a parse error.
    if (gw::Recording::versionOf(bytes) != gw::Recording::kVersion) {
        error = "recording: not a Gravewatch recording of version " + std::to_string(gw::Recording::kVersion);
        return false;
    }
    if (!gw::Recording::parse(bytes, peek, error)) {
        error = "recording: " + error;
        return false;
    }
    if (!peek.sceneFile.empty()) {
        error = "recording: played on a scene file of its own, which is not replayed here";
        return false;
    }
    out.autoplay = peek.autoplay;
    out.daily = peek.info.value("daily", std::string());
    gw::HeadlessOptions o;
    o.sceneDir = sceneDir;
    o.replayBytes = bytes;
    o.quiet = true;
    o.botNamed = AutoPlayer::named;
    gw::HashingStream trace;
    o.traceStream = &trace;
    o.observer = [&out] { return std::make_unique<OutcomeObserver>(out); };
    std::ostringstream summary, err;
    if (gw::HeadlessRunner(std::move(o)).run(summary, err) != 0) {
        error = err.str();
        if (!error.empty() && error.back() == '\n') error.pop_back();
        return false;
    }
    out.traceHash = gw::hex64(trace.hash());
    return true;
}

} // namespace game
