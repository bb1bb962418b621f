/*
 * Reads fields from a borrowed JSON line, which must outlive the view and any name taken from it.
 */
#include "platform/log/trace_event.hpp"

#include <nlohmann/json.hpp>

namespace gw {

std::string_view TraceEvent::name() const { return line_.at("event").get_ref<const std::string&>(); }

bool TraceEvent::has(const char* field) const { return line_.contains(field); }

int TraceEvent::integer(const char* field, int fallback) const { return line_.value(field, fallback); }

// The fallback covers only a missing field; one that is not a string throws.
std::string TraceEvent::text(const char* field, const std::string& fallback) const {
    return line_.value(field, fallback);
}

} // namespace gw
