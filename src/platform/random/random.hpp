#pragma once
// The engine's random draws and the generator objects components own.
// Every draw of a run comes from its master seed, so a fixed seed replays the same game.

#include "platform/random/pcg32.hpp"

#include <cstdint>

namespace gw {

/// One run's master sequence: the engine's own range draws, and the source of every generator
/// object's seed. Each engine owns one; several runs side by side never share a sequence.
class RandomSource {
public:
    /// Seeded from the clock.
    RandomSource();
    explicit RandomSource(std::uint64_t seed);

    /// Restarts the master sequence and the generator streams from a seed.
    void reseed(std::uint64_t seed);
    /// The seed it was started from.
    std::uint64_t seed() const { return seed_; }

    /// Integer in [lo, hi); lo when hi <= lo.
    std::int32_t range(std::int32_t lo, std::int32_t hi);
    /// Float in [lo, hi], both bounds possible; lo when hi <= lo.
    float range(float lo, float hi);
    /// A fresh 64-bit seed and stream for a new generator object; no two calls give the same pair.
    void nextSeed(std::uint64_t& seed, std::uint64_t& stream);

    /// The source the static draws below use on this thread: the running engine's (set by the
    /// engine whenever it runs code). With no engine current, a contract failure.
    static RandomSource& current();
    /// Engine-side: makes `source` current on this thread (null: none).
    static void makeCurrent(RandomSource* source);

private:
    std::uint64_t seed_ = 0;
    std::uint64_t generatorsMade_ = 0;
    Pcg32 rng_;
};

/// The draws game code makes, on the current run's source.
class Random {
public:
    /// Restarts the current source from a seed.
    static void reseed(std::uint64_t seed) { RandomSource::current().reseed(seed); }
    /// The current source's seed.
    static std::uint64_t seed() { return RandomSource::current().seed(); }
    /// Integer in [lo, hi); lo when hi <= lo.
    static std::int32_t range(std::int32_t lo, std::int32_t hi) { return RandomSource::current().range(lo, hi); }
    /// Float in [lo, hi], both bounds possible; lo when hi <= lo.
    static float range(float lo, float hi) { return RandomSource::current().range(lo, hi); }
    /// A fresh seed and stream for a new generator object.
    static void nextSeed(std::uint64_t& seed, std::uint64_t& stream) { RandomSource::current().nextSeed(seed, stream); }
};

/// A generator object as components own them: seeded from the current source at construction.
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
