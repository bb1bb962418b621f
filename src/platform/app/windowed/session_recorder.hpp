#pragma once
// Records a window's session as it is played, in the recording format (recording.hpp): the
// settings at the start, then every action the devices apply, each change of screen size,
// suspension and engine setting, and the frame times after quantising. Everything reaches the
// engine through it, so the record holds exactly what the game ran on.

#include "platform/app/headless/recording.hpp"
#include "platform/time/frame_quantiser.hpp"

#include <string>

namespace gw {

class Engine;

class SessionRecorder {
public:
    explicit SessionRecorder(Engine& engine) : engine_(engine) {}

    /// The settings the session starts from (seed, screen, store, ...); actions come after.
    void begin(Recording settings);
    /// Applies an action before the coming frame and records it.
    void act(const InputAction& action);
    /// The real seconds the coming frame runs, from what it measured (quantised and recorded).
    double frameSeconds(double measured);
    /// The same for a frame time fixed by the page: that time in whole ticks, the clock unheard.
    double fixedFrameSeconds(double seconds);
    void screen(int width, int height);
    void suspend(bool suspended);
    void setting(const std::string& key, const std::string& value);
    /// The session so far as a recording's bytes, `info` in its settings.
    std::string bytes(const nlohmann::json& info) const;
    long frames() const;

private:
    Engine& engine_;
    Recording recording_;
    FrameQuantiser quantiser_;
    int ticks_ = 0;
    void frameTicks(int ticks);
    bool suspended_ = false;
};

} // namespace gw
