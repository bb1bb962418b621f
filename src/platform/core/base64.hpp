#pragma once
// Standard base64 (RFC 4648, with padding): how a submission carries a recording that is not text.

#include <optional>
#include <string>
#include <string_view>

namespace gw {

class Base64 {
public:
    static std::string encode(std::string_view bytes);
    /// The bytes, or nothing when `text` is not canonical padded base64 (whitespace is refused too).
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace gw
