#include "platform/log/event_trace.hpp"

#include "platform/time/game_time.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace gw {

bool EventTrace::Entry::reads(std::string_view event) const {
    return events.empty() || std::find(events.begin(), events.end(), event) != events.end();
}

bool EventTrace::wants(std::string_view event) const {
    if (out_) return true;
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.reads(event); });
}

namespace {
nlohmann::json fieldValue(const TraceField& f) {
    switch (f.kind) {
    case TraceField::Kind::Int: return f.integer;
    case TraceField::Kind::Unsigned: return f.natural;
    case TraceField::Kind::Number: return f.number;
    case TraceField::Kind::Bool: return f.flag;
    case TraceField::Kind::Text: return std::string(f.text);
    case TraceField::Kind::Vector: return nlohmann::json::array({f.vector.x, f.vector.y, f.vector.z});
    }
    return nullptr;
}
} // namespace

void EventTrace::emit(const char* event, std::initializer_list<TraceField> fields) {
    if (!wants(event)) return;
    nlohmann::json object = nlohmann::json::object();
    for (const TraceField& f : fields) object[f.name] = fieldValue(f);
    emitJson(event, std::move(object));
}

void EventTrace::emitJson(const char* event, nlohmann::json fields) {
    if (!wants(event)) return;
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = time_.frameCount();
    // Rounded to microseconds so that traces compare equal across builds and read well.
    line["t"] = static_cast<double>(static_cast<long long>(time_.gameTime() * 1e6 + 0.5)) / 1e6;
    line["event"] = event;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = std::move(it.value());
    // By index: a listener may add another.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].reads(event)) listeners_[i].listener(line);
    // A field may carry outside text (a log line naming a bad argument): bytes that are not UTF-8
    // are written as U+FFFD rather than thrown out of the frame.
    if (out_) *out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

} // namespace gw
