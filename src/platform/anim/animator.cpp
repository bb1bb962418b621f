/*
 * Keeps one current state, as a row of the state table, with the time spent in it, and converts
 * that table from and to JSON. State changes go through enter(), which restarts the clock: awake()
 * and setStates() get there by enterDefault(), play() and setTrigger() by restart(), and update()
 * directly when a timed state runs out. The codec checks a scene's table as a whole, while rows
 * given to setStates() skip those checks, so update() has to cope with a next that names no row.
 */
#include "platform/anim/animator.hpp"

#include "platform/core/engine.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace gw {

GW_DEFINE_COMPONENT(Animator)

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("states", &Animator::states_)
        .field("defaultState", &Animator::defaultState_)
        .state("state", [](const Animator& a) { return std::string(a.state()); })
        .state("stateTime", &Animator::stateTime_);
}

void Animator::awake() { enterDefault(); }

void Animator::setStates(std::vector<AnimatorState> states, std::string defaultState) {
    // The rows go in first: enterDefault() looks the default up in them and replaces row_, which
    // still indexes the old table.
    states_.set(std::move(states));
    defaultState_ = SharedText(defaultState);
    enterDefault();
}

void Animator::enterDefault() {
    const std::string& defaultState = defaultState_.str();
    if (states_.rows().empty()) {
        // Without rows the name itself is the state, even an empty one; row -1 makes state()
        // return it.
        enter(-1, defaultState);
        return;
    }
    int row = defaultState.empty() ? 0 : find(defaultState);
    if (row < 0) {
        // Scene files cannot cross-check two fields, so a wrong default is reported here.
        engine().reportOnce(object().path() + ": Animator: defaultState \"" + defaultState +
                            "\" is not one of its states");
        row = 0;
    }
    enter(row, states_.rows()[static_cast<std::size_t>(row)].name);
}

void Animator::play(std::string_view state) {
    if (state == this->state()) return;
    restart(state);
}

void Animator::restart(std::string_view state) {
    const int row = find(state);
    // An unknown name is dropped only when there are rows. With an empty table find() also gives
    // -1, and enter() then stores the name.
    if (row < 0 && !states_.rows().empty()) return;
    enter(row, state);
    EventTrace& trace = engine().trace();
    if (trace.wants("anim")) trace.emit("anim", {{"object", object().describe()}, {"state", this->state()}});
}

void Animator::setTrigger(std::string_view trigger) { play(trigger); }

void Animator::update() {
    stateTime_ += engine().time().deltaTime();
    // A timed state hands over to its next; a long frame may pass several short states at once.
    constexpr int kMaxHandovers = 16;
    // The limit keeps a cycle of very short states from spinning here. Time not used up after 16
    // hand-overs stays in stateTime_ and is worked off in later frames.
    for (int i = 0; i < kMaxHandovers && row_ >= 0; ++i) {
        const AnimatorState& s = states_.rows()[static_cast<std::size_t>(row_)];
        if (s.length <= 0 || s.next.empty() || stateTime_ < s.length) break;
        const int next = find(s.next);
        if (next < 0) break; // a table built in code may name nothing; hold the last frame
        // enter() zeroes the clock, so the surplus is saved and put back: a state of length 0.5
        // left at 0.75 starts the next one at 0.25.
        const float over = stateTime_ - s.length;
        enter(next, states_.rows()[static_cast<std::size_t>(next)].name);
        stateTime_ = over;
    }
}

int Animator::frameIndex(int frameCount, float framesPerSecond, bool loop) const {
    // Written as !(x > 0) so that a NaN rate or time also gives frame 0 instead of reaching the
    // integer casts.
    if (frameCount <= 0 || !(framesPerSecond > 0) || !(stateTime_ > 0)) return 0;
    const double frame = std::floor(static_cast<double>(stateTime_) * framesPerSecond);
    // Wrapping happens in double, so a large frame number is reduced before the cast. At 2.5 s, 10
    // frames a second and 8 frames, frame 25 wraps to 1; without loop it is held at 7.
    if (loop) return static_cast<int>(std::fmod(frame, static_cast<double>(frameCount)));
    return frame >= frameCount - 1 ? frameCount - 1 : static_cast<int>(frame);
}

int Animator::find(std::string_view state) const {
    for (std::size_t i = 0; i < states_.rows().size(); ++i)
        if (states_.rows()[i].name == state) return static_cast<int>(i);
    return -1;
}

void Animator::enter(int row, std::string_view state) {
    row_ = row;
    if (row < 0 && freeState_.str() != state) freeState_ = SharedText(state);
    stateTime_ = 0;
}

bool FieldCodec<AnimatorState>::read(const nlohmann::json& v, AnimatorState& out, FieldReader& r) {
    if (v.is_string()) {
        out = AnimatorState{v.get<std::string>(), 0, ""};
        if (out.name.empty()) {
            r.error("a state needs a name");
            return false;
        }
        return true;
    }
    if (!v.is_object()) return detail::expected(r, "a state name or {\"name\", \"length\", \"next\"}", v);
    AnimatorState s;
    bool ok = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        r.pushPath(it.key());
        if (it.key() == "name") {
            // The read stands before "&& ok" so that it still runs, and reports its own errors,
            // after an earlier key has failed.
            ok = FieldCodec<std::string>::read(it.value(), s.name, r) && ok;
        } else if (it.key() == "length") {
            if (FieldCodec<float>::read(it.value(), s.length, r)) {
                if (s.length < 0) {
                    r.error("length must be 0 (loops) or more seconds");
                    ok = false;
                }
            } else {
                ok = false;
            }
        } else if (it.key() == "next") {
            ok = FieldCodec<std::string>::read(it.value(), s.next, r) && ok;
        } else {
            r.error("unknown key (a state has name, length, next)");
            ok = false;
        }
        r.popPath();
    }
    if (ok && s.name.empty()) {
        r.error("a state needs a name");
        ok = false;
    }
    // On failure out keeps its former value.
    if (ok) out = std::move(s);
    return ok;
}

void FieldCodec<AnimatorState>::write(const AnimatorState& s, nlohmann::json& out) {
    // The short form read() accepts: a bare name stands for length 0 and no next.
    if (s.length == 0 && s.next.empty()) {
        out = s.name;
        return;
    }
    out = {{"name", s.name}, {"length", s.length}};
    if (!s.next.empty()) out["next"] = s.next;
}

bool FieldCodec<AnimatorStateTable>::read(const nlohmann::json& v, AnimatorStateTable& out, FieldReader& r) {
    std::vector<AnimatorState> rows;
    if (!FieldCodec<std::vector<AnimatorState>>::read(v, rows, r)) return false;
    // With before = i only earlier rows count, so the second of two equal names is the one
    // reported. With rows.size() the whole table counts, so next may name a later row or its own.
    auto known = [&](const std::string& name, std::size_t before) {
        for (std::size_t k = 0; k < before; ++k)
            if (rows[k].name == name) return true;
        return false;
    };
    bool ok = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        r.pushPath(detail::indexSegment(i));
        if (known(rows[i].name, i)) {
            r.error("state \"" + rows[i].name + "\" is listed twice");
            ok = false;
        }
        if (!rows[i].next.empty() && !known(rows[i].next, rows.size())) {
            r.error("next state \"" + rows[i].next + "\" is not in the table");
            ok = false;
        }
        if (!rows[i].next.empty() && rows[i].length == 0) {
            r.error("a looping state (length 0) never reaches its next state \"" + rows[i].next + "\"");
            ok = false;
        }
        r.popPath();
    }
    if (ok) out.set(std::move(rows));
    return ok;
}

} // namespace gw
