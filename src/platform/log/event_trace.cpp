#include "platform/log/event_trace.hpp"

#include "platform/time/game_time.hpp"

namespace gw {

void EventTrace::emit(const char* event, nlohmann::json fields) {
    if (!enabled()) return;
    nlohmann::json line = nlohmann::json::object();
    line["frame"] = time_.frameCount();
    // Rounded to microseconds so that traces compare equal across builds and read well.
    line["t"] = static_cast<double>(static_cast<long long>(time_.gameTime() * 1e6 + 0.5)) / 1e6;
    line["event"] = event;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = std::move(it.value());
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(line);
    // A field may carry outside text (a log line naming a bad argument): bytes that are not UTF-8
    // are written as U+FFFD rather than thrown out of the frame.
    if (out_) *out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

} // namespace gw
