#include "platform/random/random.hpp"

#include "platform/core/contract.hpp"

#include <chrono>

namespace gw {

namespace {

// The master stream; generator objects get their own streams from a counter (see nextSeed).
constexpr std::uint64_t kMasterStream = 0x9e3779b97f4a7c15ULL;

std::uint64_t clockSeed() {
    const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto mono = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return wall ^ (mono * 0xbf58476d1ce4e5b9ULL);
}

std::int32_t drawInt(Pcg32& rng, std::int32_t lo, std::int32_t hi) {
    if (hi <= lo) return lo;
    // The span can exceed INT32_MAX (e.g. INT32_MIN..INT32_MAX), so it is computed in 64 bits.
    const auto span = static_cast<std::uint32_t>(std::int64_t{hi} - std::int64_t{lo});
    return static_cast<std::int32_t>(std::int64_t{lo} + rng.bounded(span));
}

thread_local RandomSource* currentSource = nullptr;

} // namespace

RandomSource::RandomSource() : RandomSource(clockSeed()) {}

RandomSource::RandomSource(std::uint64_t seed) : seed_(seed), rng_(seed, kMasterStream) {}

void RandomSource::reseed(std::uint64_t seed) { *this = RandomSource(seed); }

std::int32_t RandomSource::range(std::int32_t lo, std::int32_t hi) { return drawInt(rng_, lo, hi); }

float RandomSource::range(float lo, float hi) {
    if (!(hi > lo)) return lo; // also catches NaN bounds
    // In double so that a span like -FLT_MAX..FLT_MAX does not overflow to infinity.
    const double v = double{lo} + double{rng_.unitClosed()} * (double{hi} - double{lo});
    const auto f = static_cast<float>(v);
    if (f > hi) return hi;
    if (f < lo) return lo;
    return f;
}

void RandomSource::nextSeed(std::uint64_t& seed, std::uint64_t& stream) {
    seed = (std::uint64_t{rng_.next()} << 32u) | rng_.next();
    // A counter, not a draw: distinct streams are guaranteed, and restart with reseed() for replays.
    stream = ++generatorsMade_;
}

RandomSource& RandomSource::current() {
    // A draw outside any engine would come from the clock: a seeded run must not depend on luck.
    if (!currentSource) contractFailed("gw::Random drawn with no engine current on this thread");
    return *currentSource;
}

void RandomSource::makeCurrent(RandomSource* source) { currentSource = source; }

namespace {
Pcg32 seededFromCurrent() {
    std::uint64_t seed = 0;
    std::uint64_t stream = 0;
    Random::nextSeed(seed, stream);
    return Pcg32(seed, stream);
}
} // namespace

RandomGenerator::RandomGenerator() : rng_(seededFromCurrent()) {}

std::int32_t RandomGenerator::next(std::int32_t lo, std::int32_t hi) { return drawInt(rng_, lo, hi); }

} // namespace gw
