/*
 * Keeps a played session as a list of actions, each stamped with the engine's frame count at the
 * time it was applied. Changes of screen size, suspension, setting and frame time become actions
 * too and go through act(), which applies them to the engine and then stores them; a value that
 * has not changed adds nothing. begin() comes first, as it replaces the recording and empties its
 * action list.
 */
#include "platform/app/windowed/session_recorder.hpp"

#include "platform/core/engine.hpp"

#include <algorithm>
#include <cmath>

namespace gw {

void SessionRecorder::begin(Recording settings) {
    recording_ = std::move(settings);
    recording_.actions.clear();
    engine_.screen().setSize(recording_.screenWidth, recording_.screenHeight);
    for (const auto& [key, value] : recording_.settings) engine_.setSetting(key, value);
}

void SessionRecorder::act(const InputAction& action) {
    InputAction a = action;
    // The engine's own count overrides whatever frame the caller filled in.
    a.frame = engine_.time().frameCount();
    std::string problem;
    // Said as a replay will say it (the trace holds the log), and kept: the replay fails alike.
    if (!applyInputAction(engine_, a, problem))
        engine_.log().write("input, frame " + std::to_string(a.frame) + ": " + problem);
    recording_.actions.push_back(std::move(a));
}

double SessionRecorder::frameSeconds(double measured) {
    frameTicks(quantiser_.next(measured));
    return ticksToSeconds(ticks_);
}

double SessionRecorder::fixedFrameSeconds(double seconds) {
    // Held between one tick and one second's worth, so a zero or tiny time still gives a frame of
    // one tick.
    frameTicks(static_cast<int>(
        std::clamp(std::round(seconds * Recording::kTicksPerSecond), 1.0, double(Recording::kTicksPerSecond))));
    return ticksToSeconds(ticks_);
}

void SessionRecorder::frameTicks(int ticks) {
    // Frames of 5, 5 and 6 ticks store two actions, not three. ticks_ starts at 0, so the first
    // frame of one tick or more is stored.
    if (ticks == ticks_) return;
    InputAction a;
    a.kind = InputAction::Kind::FrameTicks;
    a.index = ticks;
    act(a);
    ticks_ = ticks;
}

void SessionRecorder::screen(int width, int height) {
    if (width == engine_.screen().width() && height == engine_.screen().height()) return;
    InputAction a;
    a.kind = InputAction::Kind::Screen;
    a.width = width;
    a.height = height;
    act(a);
}

void SessionRecorder::suspend(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    InputAction a;
    a.kind = InputAction::Kind::Suspend;
    a.index = suspended ? 1 : 0;
    act(a);
}

void SessionRecorder::setting(const std::string& key, const std::string& value) {
    if (engine_.setting(key) == value) return;
    InputAction a;
    a.kind = InputAction::Kind::Setting;
    a.target = key;
    a.method = value;
    act(a);
}

long SessionRecorder::frames() const { return engine_.time().frameCount(); }

std::string SessionRecorder::bytes(const nlohmann::json& info) const {
    // Written from a copy, so the session can go on recording after its bytes are taken.
    Recording r = recording_;
    r.frames = engine_.time().frameCount();
    r.info = info;
    return r.write();
}

} // namespace gw
