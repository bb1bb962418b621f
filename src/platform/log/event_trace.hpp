#pragma once
// The event trace: JSON lines, one event a line, each with "frame", "t" (game time) and "event".
// Costs one branch when no trace is open, and no event is built that nobody reads: a listener
// names the events it wants, and `wants` tells a caller whether to build one. The event names and
// fields are a stable interface for the tools that read traces; add new events freely, never
// rename old ones.

#include "platform/log/trace_field.hpp"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gw {

class GameTime;

class EventTrace {
public:
    explicit EventTrace(const GameTime& time) : time_(time) {}

    using Listener = std::function<void(const nlohmann::json&)>;

    /// True when any event is being recorded.
    bool enabled() const { return out_ != nullptr || !listeners_.empty(); }
    /// True when somebody reads `event` (the stream, or a listener that asked for it); check it
    /// before building the event's fields.
    bool wants(std::string_view event) const;
    /// Writes events to a stream (kept open by the caller), or stops with null.
    void open(std::ostream* out) { out_ = out; }
    /// Also (or only) hands every event line to a function (tests); returns its id.
    int addListener(Listener listener) { return addListener({}, std::move(listener)); }
    /// The same for the named events alone (run summaries): the others are not built for it.
    int addListener(std::initializer_list<std::string_view> events, Listener listener) {
        listeners_.push_back({nextId_, std::vector<std::string_view>(events), std::move(listener)});
        return nextId_++;
    }
    void removeListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
                listeners_.erase(it);
                return;
            }
    }

    /// Records one event with its fields (may be none): `emit("health", {{"value", 3}})`.
    void emit(const char* event, std::initializer_list<TraceField> fields = {});
    /// The same with the fields as a JSON object, for engine code that builds them as JSON.
    void emitJson(const char* event, nlohmann::json fields);

private:
    struct Entry {
        int id;
        std::vector<std::string_view> events; ///< what it reads; empty for every event
        Listener listener;
        bool reads(std::string_view event) const;
    };
    const GameTime& time_;
    std::ostream* out_ = nullptr;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

} // namespace gw
