#pragma once
// Plays a recording frame by frame for watching: the same engine set-up and actions as a replay,
// stepped by the caller (pause, one frame, any speed) and started again from the first frame to
// seek backwards. No trace, no store on disk: watching changes nothing.

#include "platform/app/headless/headless_runner.hpp"

#include <memory>
#include <vector>

namespace gw {

class WatchPlayer {
public:
    /// `settings` and `actions` as HeadlessRunner::readReplayBytes gives them; `sceneDir` and
    /// `botNamed` come with the settings.
    WatchPlayer(HeadlessOptions settings, std::vector<InputAction> actions);
    ~WatchPlayer();

    /// A fresh engine on the recording's first scene, before its first frame; false with `err`.
    bool restart(std::ostream& err);
    /// Runs the next recorded frame; false at the end of the recording (or when the game halted).
    bool step();
    bool ended() const;
    long frame() const;
    long frames() const { return frames_; }
    /// The real seconds the next frame lasts.
    double nextFrameSeconds() const { return dt_; }
    Engine& engine() { return *engine_; }

private:
    HeadlessOptions settings_;
    std::vector<InputAction> actions_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<InputSource> bot_;
    std::size_t next_ = 0;
    long frames_ = 0;
    double dt_ = 0;
};

} // namespace gw
