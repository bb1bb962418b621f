/*
 * Checks the generator against a known sequence, then checks the properties callers lean on:
 * separate streams, unbiased bounded integers and floats in the closed unit range. Seeds are
 * fixed, so the statistical checks give the same result on each run.
 */
#include "platform/random/pcg32.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace gw {
namespace {

TEST(Pcg32, MatchesTheReferenceSequenceForTheCanonicalSeed) {
    Pcg32 rng(42u, 54u);
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t want : expected) EXPECT_EQ(rng.next(), want);
}

TEST(Pcg32, StreamsOfOneSeedDiffer) {
    Pcg32 a(42u, 1u);
    Pcg32 b(42u, 2u);
    int same = 0;
    // Two unrelated streams match at one position with a chance of 1 in 2^32, so one match is
    // tolerated and two are not.
    for (int i = 0; i < 64; ++i) same += a.next() == b.next();
    EXPECT_LT(same, 2);
}

TEST(Pcg32, BoundedStaysBelowTheBoundAndReachesEveryValueOfSmallBounds) {
    Pcg32 rng(7u, 3u);
    EXPECT_EQ(rng.bounded(0), 0u);
    for (std::uint32_t bound : {1u, 2u, 3u, 7u}) {
        std::set<std::uint32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const std::uint32_t v = rng.bounded(bound);
            ASSERT_LT(v, bound);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), bound) << "bound " << bound;
    }
    // Here 2^32 is far from a multiple of the bound: 0x80000001 leaves a remainder of 0x7fffffff,
    // almost half of all raw values.
    for (std::uint32_t bound : {0x80000001u, 0xffffffffu}) {
        for (int i = 0; i < 2000; ++i) ASSERT_LT(rng.bounded(bound), bound);
    }
}

TEST(Pcg32, BoundedHasNoModuloBias) {
    // With next() % bound, values below 2^32 - bound would come up twice as often: half the draws, not a third.
    Pcg32 rng(11u, 5u);
    const std::uint32_t bound = 3u << 30;
    int low = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) low += rng.bounded(bound) < (1u << 30);
    // The standard error is about 0.003, so 0.02 leaves room for chance yet still rejects a biased
    // 0.5.
    EXPECT_NEAR(static_cast<double>(low) / draws, 1.0 / 3.0, 0.02);
}

TEST(Pcg32, UnitClosedStaysInsideZeroToOne) {
    Pcg32 rng(1u, 1u);
    double sum = 0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        const float u = rng.unitClosed();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        sum += u;
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

} // namespace
} // namespace gw
