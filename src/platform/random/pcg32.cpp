#include "platform/random/pcg32.hpp"

namespace gw {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
}

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) {
    // The reference seeding (pcg32_srandom_r), so outputs match the published sequence.
    state_ = 0;
    inc_ = (stream << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

std::uint32_t Pcg32::next() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t Pcg32::bounded(std::uint32_t bound) {
    if (bound == 0) return 0;
    // Lemire: the high word of next()*bound is uniform once low words below 2^32 mod bound are rejected.
    std::uint64_t m = std::uint64_t{next()} * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = std::uint64_t{next()} * bound;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32u);
}

float Pcg32::unitClosed() {
    // In double the quotient is exact enough that rounding to float never exceeds 1.
    const float u = static_cast<float>(static_cast<double>(next()) / 4294967295.0);
    return u > 1.0f ? 1.0f : u;
}

} // namespace gw
