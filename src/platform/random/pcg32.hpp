#pragma once
// PCG32 (O'Neill, "PCG: A Family of Simple Fast Space-Efficient Statistically Good Algorithms"),
// the XSH-RR 64/32 variant. Ours, so that a seed means the same sequence on every build.

#include <cstdint>

namespace gw {

class Pcg32 {
public:
    /// A generator on the given seed and stream; different streams never share a sequence.
    explicit Pcg32(std::uint64_t seed = 0x853c49e6748fea9bULL, std::uint64_t stream = 0xda3e39cb94b95bdbULL);

    /// Next 32 uniformly distributed bits.
    std::uint32_t next();

    /// Uniform integer in [0, bound) without modulo bias (Lemire's method with rejection); 0 for bound 0.
    std::uint32_t bounded(std::uint32_t bound);

    /// Uniform float in [0, 1] (both ends reachable).
    float unitClosed();

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

} // namespace gw
