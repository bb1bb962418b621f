/*
 * Replays a recording one frame at a time on an engine of its own. restart() builds the engine,
 * loads the scene and rewinds to the first action; each step() then applies the actions due, runs
 * one frame and works out how long the next will last. restart() must succeed before stepping or
 * using engine().
 */
#include "platform/app/headless/watch_player.hpp"

#include "platform/app/headless/recording.hpp"
#include "platform/core/engine.hpp"

#include <ostream>

namespace gw {

// `frames_` reads the member, not the parameter, which has been moved from by then; this relies on
// `settings_` being declared first.
WatchPlayer::WatchPlayer(HeadlessOptions settings, std::vector<InputAction> actions)
    : settings_(std::move(settings)), actions_(std::move(actions)), frames_(settings_.frames.value_or(0)) {
    settings_.quiet = true;
    settings_.dataDir.clear();
    settings_.recordFile.clear();
    if (!settings_.storeValues) settings_.storeValues.emplace();
}

WatchPlayer::~WatchPlayer() = default;

bool WatchPlayer::restart(std::ostream& err) {
    bot_.reset();
    engine_.reset();
    Engine::Options eo;
    eo.seed = settings_.seed;
    eo.quietLog = true;
    engine_ = std::make_unique<Engine>(eo);
    std::string scenes;
    if (!configureEngine(*engine_, settings_, scenes, err)) return false;
    std::vector<std::string> errors;
    const bool loaded = settings_.sceneFile.empty()
                            ? engine_->loadScene(settings_.sceneIndex.value_or(0), &errors)
                            : engine_->loadSceneFile(settings_.sceneFile, settings_.sceneIndex.value_or(1), &errors);
    if (!loaded) {
        for (const auto& e : errors) err << e << '\n';
        return false;
    }
    // A new bot for each start, so nothing it remembered from an earlier pass affects the replay.
    if (!settings_.autoplayName.empty() && settings_.botNamed) bot_ = settings_.botNamed(settings_.autoplayName);
    next_ = 0;
    dt_ = settings_.dt;
    // The frame times of the first frame are among its actions.
    for (std::size_t i = 0; i < actions_.size() && actions_[i].frame == 0; ++i)
        if (actions_[i].kind == InputAction::Kind::FrameTicks) dt_ = ticksToSeconds(actions_[i].index);
    return true;
}

long WatchPlayer::frame() const { return engine_ ? engine_->time().frameCount() : 0; }

// Also true before the first restart(), which makes step() return false instead of using a null
// engine.
bool WatchPlayer::ended() const { return !engine_ || frame() >= frames_ || engine_->halted(); }

bool WatchPlayer::step() {
    if (ended()) return false;
    const long f = frame();
    std::vector<InputAction> decided;
    while (next_ < actions_.size() && actions_[next_].frame <= f) decided.push_back(actions_[next_++]);
    // The bot decides after the recorded actions are collected, and its own join the same list.
    if (bot_) bot_->decide(*engine_, f, decided);
    for (const InputAction& a : decided) {
        std::string problem;
        if (!applyInputAction(*engine_, a, problem))
            engine_->log().write("input, frame " + std::to_string(f) + ": " + problem);
    }
    // Starts from the length already announced by nextFrameSeconds(); a FrameTicks action among
    // those applied replaces it, the last one winning.
    double dt = dt_;
    for (const InputAction& a : decided)
        if (a.kind == InputAction::Kind::FrameTicks) dt = ticksToSeconds(a.index);
    engine_->runFrame(dt);
    dt_ = dt;
    // The next frame's time, when its own actions change it.
    for (std::size_t i = next_; i < actions_.size() && actions_[i].frame == f + 1; ++i)
        if (actions_[i].kind == InputAction::Kind::FrameTicks) dt_ = ticksToSeconds(actions_[i].index);
    return true;
}

} // namespace gw
