// Cutting a sweep's seeds into shards, and the progress line's figures.
#include "lab/progress_bar.hpp"
#include "lab/sweep.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LabShards, EverySeedInExactlyOneShardInOrder) {
    const struct {
        // Both ends belong to the range, and each case has at least as many seeds as shards.
        std::uint64_t from, to, shards;
    } cases[] = {
        {1, 1, 1}, {1, 5, 3}, {3, 7, 5}, {1, 250, 7}, {10, 1009, 1000}, {1, 1000, 999}, {5, 1000000004, 13},
    };
    for (const auto& c : cases) {
        game::Sweep sweep;
        sweep.seedFrom = c.from;
        sweep.seedTo = c.to;
        // next is the first seed not yet handed out. smallest and largest start at opposite
        // extremes so that the first shard sets both.
        std::uint64_t next = c.from, smallest = ~0ull, largest = 0;
        for (std::uint64_t k = 1; k <= c.shards; ++k) {
            std::uint64_t first = 0, last = 0;
            sweep.seedsOf(game::Shard{k, c.shards}, first, last);
            // A gap makes first larger than next and an overlap makes it smaller, so equality
            // rules out both.
            ASSERT_EQ(first, next) << c.from << "-" << c.to << " shard " << k << "/" << c.shards;
            // The sizes are unsigned; without this check a range that ends too early would wrap to
            // a huge number.
            ASSERT_GE(last + 1, first);
            smallest = std::min(smallest, last + 1 - first);
            largest = std::max(largest, last + 1 - first);
            next = last + 1;
        }
        EXPECT_EQ(next, c.to + 1) << c.from << "-" << c.to << " in " << c.shards;
        EXPECT_LE(largest - smallest, 1u) << "shards as even as can be";
    }
}

TEST(LabShards, ParsesKOfN) {
    const struct {
        const char* text;
        bool ok;
        // Compared when the text is accepted; the zeros in refused rows are fillers.
        std::uint64_t k, n;
    } cases[] = {
        {"1/1", true, 1, 1},   {"3/8", true, 3, 8},    {"8/8", true, 8, 8},           {"0/8", false, 0, 0},
        {"9/8", false, 0, 0},  {"3", false, 0, 0},     {"/8", false, 0, 0},           {"3/", false, 0, 0},
        {"-1/8", false, 0, 0}, {"1/2/3", false, 0, 0}, {"1/9999999999", false, 0, 0}, {" 1/2", false, 0, 0},
    };
    for (const auto& c : cases) {
        game::Shard s;
        EXPECT_EQ(game::Shard::parse(c.text, s), c.ok) << c.text;
        if (c.ok) { EXPECT_TRUE(s.k == c.k && s.n == c.n) << c.text; }
    }
}

TEST(LabProgress, RateAndTimeLeft) {
    // The bar has 24 cells, rounded down: 250 of 1000 fills 6, and 999 fills 23, so it is not full
    // before the end. 250 games in 10 s is 25 a second, leaving 750 / 25 = 30 s. At 999 the
    // remaining 0.1 s is shown as 1, rounded up. With nothing done there is no rate to show.
    const struct {
        std::uint64_t done, total;
        double seconds;
        const char* expect;
    } cases[] = {
        {0, 1000, 0.0, "0/1000 games [........................]"},
        {250, 1000, 10.0, "250/1000 games [######..................]    25.0 games/s     30 s left"},
        {999, 1000, 99.9, "999/1000 games [#######################.]    10.0 games/s      1 s left"},
        {1000, 1000, 40.0, "1000/1000 games [########################]    25.0 games/s      0 s left"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::ProgressBar::line(c.done, c.total, c.seconds), c.expect);
}

} // namespace
