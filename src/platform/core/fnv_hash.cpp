/*
 * Folds bytes into a running 64-bit hash and prints such values as fixed-width hex.
 */
#include "platform/core/fnv_hash.hpp"

namespace gw {

std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t hash) {
    for (const char c : bytes) {
        // Without the cast, a signed char of 0x80 or above would sign-extend into the upper bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hex64(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return out;
}

} // namespace gw
