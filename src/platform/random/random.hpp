#pragma once
// The engine's random draws and the generator objects components own.
// Every draw comes from one master seed, so a fixed seed replays the same game.

#include "platform/random/pcg32.hpp"

#include <cstdint>

namespace gw {

/// The process-wide master: the engine's own range draws, and the source of every generator's seed.
class Random {
public:
    /// Restarts the master sequence and the generator streams from a seed (--seed); until called, the clock seeds it.
    static void reseed(std::uint64_t seed);

    /// The seed last given to reseed().
    static std::uint64_t seed();

    /// Integer in [lo, hi); lo when hi <= lo.
    static std::int32_t range(std::int32_t lo, std::int32_t hi);

    /// Float in [lo, hi], both bounds possible; lo when hi <= lo.
    static float range(float lo, float hi);

    /// A fresh 64-bit seed and stream for a new generator object; no two calls give the same pair.
    static void nextSeed(std::uint64_t& seed, std::uint64_t& stream);
};

/// A generator object as components own them: seeded from the master at construction.
/// Two generators made in the same instant still draw different sequences.
class RandomGenerator {
public:
    RandomGenerator();

    /// Integer in [lo, hi); lo when hi <= lo.
    std::int32_t next(std::int32_t lo, std::int32_t hi);

private:
    Pcg32 rng_;
};

} // namespace gw
