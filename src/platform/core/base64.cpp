/*
 * Turns bytes into padded base64 text and back, three bytes to four digits, through a 24-bit word
 * filled from the top. Both directions share one alphabet: encoding indexes it, and decoding uses
 * a 256-entry inverse built from it at compile time. Decoding gives nothing at the first fault
 * rather than a partial result.
 */
#include "platform/core/base64.hpp"

#include <array>

namespace gw {

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks a byte that is no digit; '=' is among these, so padding in a wrong place fails the
// digit check in decode.
constexpr std::array<signed char, 256> kValues = [] {
    std::array<signed char, 256> v{};
    for (auto& x : v) x = -1;
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kDigits[i])] = static_cast<signed char>(i);
    return v;
}();

} // namespace

std::string Base64::encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 3; ++k)
            word = (word << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n input bytes give n + 1 digits and the rest padding: "M" makes the word 0x4D0000,
        // digits 19 and 16, so "TQ==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(word >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (pad == 1 && text[i + 2] == '=') return std::nullopt; // "x=" before a non-pad
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const signed char v = k < 4 - pad ? kValues[static_cast<unsigned char>(text[i + k])] : 0;
            if (v < 0) return std::nullopt;
            word = (word << 6) | static_cast<std::uint32_t>(v);
        }
        // Bits below the last byte must be zero, so each byte string has one spelling.
        if ((pad == 1 && (word & 0xFF)) || (pad == 2 && (word & 0xFFFF))) return std::nullopt;
        for (std::size_t k = 0; k < 3 - pad; ++k) out += static_cast<char>((word >> (16 - 8 * k)) & 0xFF);
    }
    return out;
}

} // namespace gw
