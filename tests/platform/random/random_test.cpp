#include "platform/random/random.hpp"

#include "platform/core/contract.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace gw {
namespace {

/// A run's source made current for the test's draws, as an engine makes its own (none after).
struct CurrentSource {
    RandomSource source{1};
    CurrentSource() { RandomSource::makeCurrent(&source); }
    ~CurrentSource() { RandomSource::makeCurrent(nullptr); }
};

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct IntSpan {
    std::int32_t lo;
    std::int32_t hi;
};

// Draws many values of [lo, hi) with `draw`, checks the bounds and, for small spans, that all values come up.
template <typename Draw>
void expectHalfOpen(Draw draw, IntSpan span) {
    std::set<std::int32_t> seen;
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 4000; ++i) {
        const std::int32_t v = draw(span.lo, span.hi);
        ASSERT_GE(v, span.lo);
        ASSERT_LT(v, span.hi);
        // The cap keeps the set small on wide spans. It can't hide a value from the check below,
        // which covers widths up to 8.
        if (seen.size() < 16) seen.insert(v);
        negative |= v < 0;
        positive |= v > 0;
    }
    // Widened before subtracting: kMin to kMax is 4294967295 wide, which does not fit in 32 bits.
    const std::int64_t width = std::int64_t{span.hi} - span.lo;
    if (width <= 8) { EXPECT_EQ(static_cast<std::int64_t>(seen.size()), width) << span.lo << ".." << span.hi; }
    // A span computed in 32 bits would overflow here and land on one side only.
    if (span.lo < 0 && span.hi > 0 && width > 1000) { EXPECT_TRUE(negative && positive) << span.lo << ".." << span.hi; }
}

// Covers a single value, spans touching both ends of the type, and two spans wider than a signed
// 32-bit integer can hold.
const IntSpan kSpans[] = {{0, 1},           {0, 2},           {-3, 3},      {10, 17},
                          {kMin, kMin + 2}, {kMax - 2, kMax}, {kMin, kMax}, {-2000000000, 2000000000}};

TEST(Random, IntRangeIsHalfOpen) {
    const CurrentSource current;
    Random::reseed(1);
    for (const IntSpan& span : kSpans) {
        expectHalfOpen([](std::int32_t lo, std::int32_t hi) { return Random::range(lo, hi); }, span);
    }
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::range(5, -5), 5);
}

TEST(Random, GeneratorDrawIsHalfOpen) {
    const CurrentSource current;
    Random::reseed(2);
    RandomGenerator gen;
    for (const IntSpan& span : kSpans) {
        expectHalfOpen([&](std::int32_t lo, std::int32_t hi) { return gen.next(lo, hi); }, span);
    }
    EXPECT_EQ(gen.next(5, 5), 5);
    EXPECT_EQ(gen.next(kMax, kMin), kMax);
}

TEST(Random, FloatRangeIsClosedAndReachesBothEnds) {
    const CurrentSource current;
    Random::reseed(3);
    struct Span {
        float lo;
        float hi;
    };
    for (const Span s : {Span{0.0f, 1.0f}, Span{-2.5f, 7.0f}, Span{-FLT_MAX, FLT_MAX}, Span{1e-30f, 2e-30f}}) {
        for (int i = 0; i < 4000; ++i) {
            const float v = Random::range(s.lo, s.hi);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, s.lo);
            ASSERT_LE(v, s.hi);
        }
    }
    // A span of one float step: each draw lands on an end, and both must come up.
    const float lo = 1.0f;
    const float hi = std::nextafter(lo, 2.0f);
    bool sawLo = false;
    bool sawHi = false;
    for (int i = 0; i < 200; ++i) {
        const float v = Random::range(lo, hi);
        sawLo |= v == lo;
        sawHi |= v == hi;
    }
    EXPECT_TRUE(sawLo && sawHi);
    EXPECT_EQ(Random::range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(Random::range(2.0f, 1.0f), 2.0f);
}

// Everything a seeded run draws: engine ints and floats, then two generator objects.
std::vector<double> drawRun(std::uint64_t seed) {
    // Reseeding must come before the generators are made, since their seeds come from the same
    // source as the engine draws.
    Random::reseed(seed);
    std::vector<double> out;
    // Integer arguments pick the half-open overload; the float literals on the next line pick the
    // closed one.
    for (int i = 0; i < 8; ++i) out.push_back(Random::range(0, 1000000));
    for (int i = 0; i < 8; ++i) out.push_back(Random::range(0.0f, 1.0f));
    RandomGenerator a;
    RandomGenerator b;
    for (int i = 0; i < 8; ++i) out.push_back(a.next(0, 1000000));
    for (int i = 0; i < 8; ++i) out.push_back(b.next(0, 1000000));
    return out;
}

TEST(Random, ReseedReplaysEngineDrawsAndGenerators) {
    const CurrentSource current;
    const std::vector<double> first = drawRun(12345);
    EXPECT_EQ(Random::seed(), 12345u);
    EXPECT_EQ(drawRun(12345), first);
    EXPECT_NE(drawRun(12346), first);
}

TEST(Random, GeneratorsMadeBackToBackDiffer) {
    const CurrentSource current;
    Random::reseed(99);
    RandomGenerator a;
    RandomGenerator b;
    std::vector<std::int32_t> da;
    std::vector<std::int32_t> db;
    for (int i = 0; i < 16; ++i) {
        da.push_back(a.next(0, 1 << 30));
        db.push_back(b.next(0, 1 << 30));
    }
    EXPECT_NE(da, db);
}

TEST(Random, NextSeedNeverRepeatsAPair) {
    const CurrentSource current;
    Random::reseed(5);
    std::set<std::pair<std::uint64_t, std::uint64_t>> pairs;
    for (int i = 0; i < 1000; ++i) {
        std::uint64_t seed = 0;
        std::uint64_t stream = 0;
        Random::nextSeed(seed, stream);
        EXPECT_TRUE(pairs.emplace(seed, stream).second);
    }
}

// With no engine current a draw would come from the clock, and a seeded run would depend on luck.
TEST(Random, ADrawWithNoEngineCurrentIsAContractFailure) {
    RandomSource::makeCurrent(nullptr);
    ::setenv("GW_CONTRACT_THROWS", "1", 1);
    EXPECT_THROW(Random::range(0, 10), ContractViolation);
    EXPECT_THROW(Random::range(0.0f, 1.0f), ContractViolation);
    EXPECT_THROW(RandomGenerator{}, ContractViolation);
    ::unsetenv("GW_CONTRACT_THROWS");
}

} // namespace
} // namespace gw
