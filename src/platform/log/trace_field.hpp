#pragma once
// One named field of a trace event, typed so that callers build events without the JSON library:
// the trace turns the fields into JSON itself. Text is viewed, not copied: valid for the call.

#include "platform/core/math.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace gw {

struct TraceField {
    enum class Kind : unsigned char { Int, Unsigned, Number, Bool, Text, Vector };

    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    TraceField(const char* name, T value) : name(name) {
        if constexpr (std::is_signed_v<T>) {
            kind = Kind::Int;
            integer = value;
        } else {
            kind = Kind::Unsigned;
            natural = value;
        }
    }
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    TraceField(const char* name, T value) : name(name), kind(Kind::Number), number(static_cast<double>(value)) {}
    TraceField(const char* name, bool value) : name(name), kind(Kind::Bool), flag(value) {}
    TraceField(const char* name, std::string_view value) : name(name), kind(Kind::Text), text(value) {}
    TraceField(const char* name, const char* value) : name(name), kind(Kind::Text), text(value) {}
    TraceField(const char* name, const std::string& value) : name(name), kind(Kind::Text), text(value) {}
    TraceField(const char* name, Vec3 value) : name(name), kind(Kind::Vector), vector(value) {}

    const char* name;
    Kind kind = Kind::Int;
    union {
        std::int64_t integer = 0;
        std::uint64_t natural;
        double number;
        bool flag;
    };
    std::string_view text;
    Vec3 vector;
};

} // namespace gw
