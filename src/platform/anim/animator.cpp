#include "platform/anim/animator.hpp"

#include "platform/core/engine.hpp"

#include <algorithm>
#include <cmath>

namespace gw {

GW_DEFINE_COMPONENT(Animator)

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("states", &Animator::states_)
        .field("defaultState", &Animator::defaultState_)
        .state("state", &Animator::state_)
        .state("stateTime", &Animator::stateTime_);
}

void Animator::awake() { enterDefault(); }

void Animator::setStates(std::vector<AnimatorState> states, std::string defaultState) {
    states_.set(std::move(states));
    defaultState_ = std::move(defaultState);
    enterDefault();
}

void Animator::enterDefault() {
    // Room for the longest name now, at creation, so that no later play() allocates.
    std::size_t longest = defaultState_.size();
    for (const AnimatorState& row : states_.rows()) longest = std::max(longest, row.name.size());
    state_.reserve(longest);
    if (states_.rows().empty()) {
        enter(-1, defaultState_);
        return;
    }
    int row = defaultState_.empty() ? 0 : find(defaultState_);
    if (row < 0) {
        // Scene files cannot cross-check two fields, so a wrong default is reported here.
        engine().reportOnce(object().path() + ": Animator: defaultState \"" + defaultState_ +
                            "\" is not one of its states");
        row = 0;
    }
    enter(row, states_.rows()[static_cast<std::size_t>(row)].name);
}

void Animator::play(std::string_view state) {
    if (state == state_) return;
    restart(state);
}

void Animator::restart(std::string_view state) {
    const int row = find(state);
    if (row < 0 && !states_.rows().empty()) return;
    enter(row, state);
    EventTrace& trace = engine().trace();
    if (trace.enabled()) trace.emit("anim", {{"object", object().describe()}, {"state", state_}});
}

void Animator::setTrigger(std::string_view trigger) { play(trigger); }

void Animator::update() {
    stateTime_ += engine().time().deltaTime();
    // A timed state hands over to its next; a long frame may pass several short states at once.
    constexpr int kMaxHandovers = 16;
    for (int i = 0; i < kMaxHandovers && row_ >= 0; ++i) {
        const AnimatorState& s = states_.rows()[static_cast<std::size_t>(row_)];
        if (s.length <= 0 || s.next.empty() || stateTime_ < s.length) break;
        const int next = find(s.next);
        if (next < 0) break; // a table built in code may name nothing; hold the last frame
        const float over = stateTime_ - s.length;
        enter(next, states_.rows()[static_cast<std::size_t>(next)].name);
        stateTime_ = over;
    }
}

int Animator::frameIndex(int frameCount, float framesPerSecond, bool loop) const {
    if (frameCount <= 0 || !(framesPerSecond > 0) || !(stateTime_ > 0)) return 0;
    const double frame = std::floor(static_cast<double>(stateTime_) * framesPerSecond);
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
    state_ = state; // reuses the string's capacity: no allocation once the longest name was seen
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
    if (ok) out = std::move(s);
    return ok;
}

nlohmann::json FieldCodec<AnimatorState>::write(const AnimatorState& s) {
    if (s.length == 0 && s.next.empty()) return s.name;
    nlohmann::json j = {{"name", s.name}, {"length", s.length}};
    if (!s.next.empty()) j["next"] = s.next;
    return j;
}

bool FieldCodec<AnimatorStateTable>::read(const nlohmann::json& v, AnimatorStateTable& out, FieldReader& r) {
    std::vector<AnimatorState> rows;
    if (!FieldCodec<std::vector<AnimatorState>>::read(v, rows, r)) return false;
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
