#pragma once
// A read-only view of one trace event line, for listeners in code that does not use the JSON
// library itself (run summaries): the event's name and its fields by name.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace gw {

class TraceEvent {
public:
    explicit TraceEvent(const nlohmann::json& line) : line_(line) {}
    /// The "event" field.
    std::string_view name() const;
    bool has(const char* field) const;
    /// A number field as an int, or `fallback` when it is missing.
    int integer(const char* field, int fallback) const;
    /// A text field, or `fallback` when it is missing.
    std::string text(const char* field, const std::string& fallback) const;

private:
    const nlohmann::json& line_;
};

} // namespace gw
