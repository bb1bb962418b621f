#pragma once
// Plays named animation states of the object's sprite: play a state by name, set a trigger by
// name. States come from the sprite's animations (frames, frame rate, loop flag); a state that
// does not loop moves on to its `next` state when it ends ("Attack" runs once, then returns).
// A trigger named like a state plays that state unless it is already playing. Unknown names are
// ignored, as a player with no such state would.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <string>
#include <vector>

namespace gw {

/// A state's follow-up: when `state` ends (it does not loop), `next` plays.
struct AnimatorTransition {
    std::string state;
    std::string next;
};

class Animator final : public Component {
    GW_COMPONENT(Animator)
public:
    static void reflect(TypeBuilder<Animator>& t);

    /// Plays `state` from its first frame (or restarts it); unknown states are ignored.
    void play(const std::string& state);
    /// Sets a trigger; see the class comment.
    void setTrigger(const std::string& trigger);
    /// The state playing now (the default state before any play).
    const std::string& state() const { return state_; }
    /// Seconds of game time the current state has played.
    float stateTime() const { return stateTime_; }
    /// The frame of the current state to draw, given the state's frame count and rate.
    int frameIndex(int frameCount, float framesPerSecond, bool loop) const;
    /// Names of the states this animator knows (empty: any name is accepted).
    const std::vector<std::string>& states() const { return states_; }

    void awake() override;
    void update() override;

private:
    bool knows(const std::string& state) const;
    std::vector<std::string> states_;
    std::vector<AnimatorTransition> transitions_;
    std::string defaultState_;
    std::string state_;
    float stateTime_ = 0;
    float stateLength_ = 0; // seconds, for states that do not loop (0: loops)
    std::vector<float> lengths_; // per state in states_, 0 = loops
};

} // namespace gw
