#include "platform/log/event_trace.hpp"

#include "platform/time/game_time.hpp"

#include <algorithm>

namespace gw {

bool EventTrace::Entry::reads(std::string_view event) const {
    return events.empty() || std::find(events.begin(), events.end(), event) != events.end();
}

bool EventTrace::wants(std::string_view event) const {
    if (out_) return true;
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.reads(event); });
}

void EventTrace::emit(const char* event, nlohmann::json fields) {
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
