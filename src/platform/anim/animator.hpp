#pragma once
// Plays named animation states of the object's sprite.
//
// Scene fields:
//   "states": the state table, each entry {"name": "Attack", "length": 0.4, "next": "Idle"}
//             or just "Run" (a looping state). `length` is seconds of game time, 0 (the default)
//             for a state that loops; a state with a length moves on to `next` when its length
//             has passed, or holds its last frame when `next` is empty ("Dead").
//   "defaultState": the state at creation (empty: the first entry of the table).
// An empty table accepts every name, and every state loops.
//
// play() enters a state from its first frame; playing the current state again lets it run on,
// since the game asks for "Run" every frame while walking. restart() always starts over.
// A trigger is simplified to a request for the state of the same name: it plays that state
// unless it is the current one, exactly as play() does. Unknown names are ignored, as a player
// with no such state would. Each state the game enters this way is an "anim" event in the trace
// (timed hand-overs to a state's `next` and the default state at creation are not).

#include "platform/core/component.hpp"
#include "platform/core/field_codec.hpp"
#include "platform/core/shared_fields.hpp"
#include "platform/core/shared_text.hpp"
#include "platform/core/type_builder.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

/// One row of an animator's state table.
struct AnimatorState {
    std::string name;
    float length = 0; ///< seconds; 0 loops
    std::string next; ///< state after `length` has passed; empty holds the last frame
};

/// The rows of a state table, checked as a whole when a scene is read. A table never changes
/// once read or set, so the clones of a template share its rows instead of copying them.
struct AnimatorStateTable {
    const std::vector<AnimatorState>& rows() const { return shared.get(); }
    void set(std::vector<AnimatorState> rows) { shared.reset(std::move(rows)); }
    SharedFields<std::vector<AnimatorState>> shared;
};

class Animator final : public Component {
    GW_COMPONENT(Animator)
public:
    static void reflect(TypeBuilder<Animator>& t);

    /// Enters `state` from its first frame unless it is already playing; unknown states are ignored.
    void play(std::string_view state);
    /// Enters `state` from its first frame even when it is the current one.
    void restart(std::string_view state);
    /// Sets a trigger: plays the state named `trigger` unless it is the current one.
    void setTrigger(std::string_view trigger);
    /// The state playing now (the default state before any play).
    const std::string& state() const {
        return row_ >= 0 ? states_.rows()[static_cast<std::size_t>(row_)].name : freeState_.str();
    }
    /// Seconds of scaled game time the current state has played.
    float stateTime() const { return stateTime_; }
    /// The frame of the current state to draw, given its frame count and rate; a state that does
    /// not loop stays on its last frame.
    int frameIndex(int frameCount, float framesPerSecond, bool loop) const;
    /// The state table (empty: any name is accepted).
    const std::vector<AnimatorState>& states() const { return states_.rows(); }
    /// Replaces the table (objects built in code) and enters the default state.
    void setStates(std::vector<AnimatorState> states, std::string defaultState = "");

    void awake() override;
    void update() override;

private:
    int find(std::string_view state) const;
    void enter(int row, std::string_view state);
    void enterDefault();

    AnimatorStateTable states_;
    SharedText defaultState_; // the template's text, shared by every clone
    // The state is its row of the (shared) table; only an empty table, which accepts any name,
    // keeps the name itself.
    SharedText freeState_;
    int row_ = -1; // the state's row in states_; -1 with an empty table
    float stateTime_ = 0;
};

/// A state row: an object {"name", "length", "next"} or a bare name (a looping state).
template <>
struct FieldCodec<AnimatorState> {
    static bool read(const nlohmann::json& v, AnimatorState& out, FieldReader& r);
    static void write(const AnimatorState& s, nlohmann::json& out);
    static void copy(const AnimatorState& a, AnimatorState& b, const CloneMap&) { b = a; }
};

/// The whole table, so that duplicate names and a `next` naming no state are reported with the scene.
template <>
struct FieldCodec<AnimatorStateTable> {
    static bool read(const nlohmann::json& v, AnimatorStateTable& out, FieldReader& r);
    static void write(const AnimatorStateTable& t, nlohmann::json& out) {
        FieldCodec<std::vector<AnimatorState>>::write(t.rows(), out);
    }
    static void copy(const AnimatorStateTable& a, AnimatorStateTable& b, const CloneMap&) { b = a; }
};

} // namespace gw
