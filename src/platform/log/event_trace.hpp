#pragma once
// The event trace: JSON lines, one event a line, each with "frame", "t" (game time) and "event".
// Costs one branch when no trace is open. The event names and fields are a stable interface for
// the tools that read traces; add new events freely, never rename old ones.

#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace gw {

class GameTime;

class EventTrace {
public:
    explicit EventTrace(const GameTime& time) : time_(time) {}

    /// True when events are being recorded; check it before building an event's fields.
    bool enabled() const { return out_ != nullptr || !listeners_.empty(); }
    /// Writes events to a stream (kept open by the caller), or stops with null.
    void open(std::ostream* out) { out_ = out; }
    /// Also (or only) hands every event line to a function (tests, run summaries); returns its id.
    int addListener(std::function<void(const nlohmann::json&)> listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void removeListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }

    /// Records one event with its fields (an object; may be empty).
    void emit(const char* event, nlohmann::json fields = nlohmann::json::object());

private:
    const GameTime& time_;
    std::ostream* out_ = nullptr;
    std::vector<std::pair<int, std::function<void(const nlohmann::json&)>>> listeners_;
    int nextId_ = 1;
};

} // namespace gw
