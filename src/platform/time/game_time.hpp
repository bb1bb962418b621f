#pragma once
// Game time: the global time scale, the frame delta, and real time since start-up.
// The time scale and the listener volume are engine-wide and survive scene loads.

namespace gw {

class GameTime {
public:
    /// The fixed physics step, in seconds of game time.
    static constexpr float kFixedStep = 0.02f;

    /// Global game-time multiplier: 1 running, 0 frozen.
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }

    /// Scaled game time since the previous frame (the fixed step inside physics-step hooks);
    /// 0 while the time scale is 0.
    float deltaTime() const { return inFixedStep_ ? kFixedStep : delta_; }
    /// Real seconds since the previous frame, capped like the scaled delta.
    float unscaledDeltaTime() const { return unscaledDelta_; }
    /// Scaled game seconds since the engine started (the clock of scheduled calls).
    double gameTime() const { return gameTime_; }
    /// Real seconds since start-up; keeps running while the game is frozen.
    double realtimeSinceStartup() const { return realTime_; }
    /// Frames run since start-up, suspended ones included: the frame being run counts, so events
    /// of the first frame carry 1; a headless run's script frames and --frames count the same way.
    long frameCount() const { return frame_; }
    /// The longest real frame time that counts; a longer stall does not teleport anything.
    float maxFrameTime() const { return maxFrameTime_; }
    void setMaxFrameTime(float seconds) { maxFrameTime_ = seconds; }

private:
    friend class Engine; // the frame loop alone moves time
    /// starts a frame of `realSeconds` real time.
    void beginFrame(double realSeconds) {
        ++frame_;
        realTime_ += realSeconds;
        const double capped = realSeconds > maxFrameTime_ ? maxFrameTime_ : (realSeconds < 0 ? 0 : realSeconds);
        unscaledDelta_ = static_cast<float>(capped);
        delta_ = static_cast<float>(capped * timeScale_);
        gameTime_ += delta_;
    }
    /// a suspended frame: real time runs on, game time stands still.
    void advanceRealOnly(double realSeconds) {
        ++frame_;
        realTime_ += realSeconds;
        delta_ = 0;
        unscaledDelta_ = 0;
    }
    /// while true, deltaTime() reports the fixed step.
    void setInFixedStep(bool in) { inFixedStep_ = in; }

    float timeScale_ = 1.0f;
    float delta_ = 0;
    float unscaledDelta_ = 0;
    float maxFrameTime_ = 0.1f;
    double gameTime_ = 0;
    double realTime_ = 0;
    long frame_ = 0;
    bool inFixedStep_ = false;
};

} // namespace gw
