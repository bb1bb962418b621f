#pragma once
// FNV-1a, 64 bits: a fast checksum of bytes (recordings, scene sets, traces). Not a secure hash:
// it catches damage and mix-ups, not forgery.

#include <cstdint>
#include <string>
#include <string_view>

namespace gw {

constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ull;

/// The hash of `bytes` continued from `hash` (the offset basis for a fresh one).
std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t hash = kFnvOffsetBasis);
/// Sixteen lower-case hex digits.
std::string hex64(std::uint64_t value);

} // namespace gw
