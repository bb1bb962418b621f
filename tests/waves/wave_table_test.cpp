// The spawn tables as data: rolls to (kind, spawn point, clones) for the scripted waves, the band
// drift of the endless waves, and the clones its bands give.
#include "waves/WaveTable.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace game;

namespace {

// Checks the spawn tables without a scene or an engine: rolls go in, and a kind, a spawn point and
// a clone count come out. Scripted waves are looked up by number and read through rolledKind and
// pickGroup. Endless waves start from default EndlessBands, which drift step by step and are then
// turned into a table that the same two functions read. The expected values come from literal rows
// and small helper functions, so they do not depend on the drift code.
struct TableCase {
    int wave;
    WaveRolls rolls;
    std::optional<typeEnemy> kind;
    int point;
    int clones;
};

constexpr auto boy = typeEnemy::boy;
constexpr auto girl = typeEnemy::girl;
constexpr auto frightened = typeEnemy::frightened;
constexpr auto punk = typeEnemy::punk;
constexpr std::nullopt_t none = std::nullopt;

TEST(WaveTables, RollsSelectKindPointAndClones) {
    // Most rows sit on a band edge, so an edge moved by one fails. In wave 3, kind roll 60 is boy,
    // 61 to 70 give no kind and 71 is girl; point and clones are still picked when there is no
    // kind.
    const TableCase cases[] = {
        {1, {1, 0, 0}, boy, 0, 1},
        {1, {99, 49, 50}, boy, 0, 1},
        {1, {50, 50, 51}, boy, 1, 2},
        {1, {99, 99, 99}, boy, 1, 2},
        {2, {90, 29, 1}, boy, 0, 1},
        {2, {91, 30, 50}, girl, 1, 1},
        {2, {99, 60, 51}, girl, 1, 2},
        {2, {1, 61, 99}, boy, 2, 2},
        {2, {1, 89, 99}, boy, 2, 2},
        {3, {60, 0, 1}, boy, 0, 1},
        {3, {61, 0, 1}, none, 0, 1},
        {3, {70, 0, 1}, none, 0, 1},
        {3, {71, 0, 1}, girl, 0, 1},
        {4, {60, 0, 1}, boy, 0, 1},
        {4, {61, 0, 1}, girl, 0, 1},
        {4, {90, 0, 1}, girl, 0, 1},
        {4, {91, 0, 1}, punk, 0, 1},
        {5, {50, 0, 1}, boy, 0, 1},
        {5, {51, 0, 1}, girl, 0, 1},
        {5, {80, 0, 1}, girl, 0, 1},
        {5, {81, 0, 1}, frightened, 0, 1},
        {5, {90, 0, 1}, frightened, 0, 1},
        {5, {91, 0, 1}, punk, 0, 1},
        {6, {40, 24, 50}, boy, 0, 1},
        {6, {41, 25, 51}, girl, 1, 2},
        {6, {70, 49, 90}, girl, 1, 2},
        {6, {71, 50, 91}, frightened, 2, 3},
        {6, {85, 75, 99}, frightened, 2, 3},
        {6, {86, 76, 1}, punk, 3, 1},
        {7, {40, 25, 40}, boy, 0, 1},
        {7, {41, 26, 41}, girl, 1, 2},
        {7, {86, 50, 80}, punk, 1, 2},
        {7, {71, 51, 81}, frightened, 2, 3},
        {7, {85, 75, 90}, frightened, 2, 3},
        {7, {1, 0, 91}, boy, 0, 3},
        {7, {1, 0, 99}, boy, 0, 3},
        // Wave 7's count bands depend on the spawn point.
        {7, {1, 0, 45}, boy, 0, 2},
        {7, {1, 51, 45}, boy, 2, 2},
        {7, {1, 76, 45}, boy, 3, 1},
        {7, {1, 25, 85}, boy, 0, 3},
        {7, {1, 99, 85}, boy, 3, 2},
        {7, {1, 76, 50}, boy, 3, 1},
        {7, {1, 76, 51}, boy, 3, 2},
        {7, {1, 76, 90}, boy, 3, 2},
        {7, {1, 76, 91}, boy, 3, 3},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "wave " << c.wave << " rolls " << c.rolls.kind << "/" << c.rolls.point << "/"
                                        << c.rolls.count);
        const WaveTable& table = *scriptedWave(c.wave);
        const WaveGroup g = pickGroup(table, c.rolls);
        EXPECT_EQ(rolledKind(table, c.rolls.kind), c.kind);
        EXPECT_EQ(g.point, c.point);
        EXPECT_EQ(g.clones, c.clones);
    }
}

// Every roll a draw can give lands in exactly one band, and every spawn point the wave uses is
// reached by some point roll.
TEST(WaveTables, BandsCoverEveryRollOnce) {
    const int spawnPoints[7] = {2, 3, 3, 3, 3, 4, 4};
    for (int wave = 1; wave <= 7; ++wave) {
        SCOPED_TRACE(wave);
        const WaveTable& t = *scriptedWave(wave);
        int pointsSeen[4] = {};
        // The draw range excludes its upper end, while a band includes both of its edges. A hit
        // count of 0 means a gap between bands and 2 means an overlap.
        for (int roll = t.pointRoll.lo; roll < t.pointRoll.hi; ++roll) {
            int hits = 0;
            for (const RollBand& b : t.points) hits += b.first <= roll && roll <= b.last;
            EXPECT_EQ(hits, 1) << "point roll " << roll;
            ++pointsSeen[pickGroup(t, {1, roll, t.countRoll.lo}).point];
        }
        // Both directions are checked: wave 1 must reach points 0 and 1 and must never give 2 or
        // 3.
        for (int p = 0; p < 4; ++p) EXPECT_EQ(pointsSeen[p] > 0, p < spawnPoints[wave - 1]) << "point " << p;
        for (int p = 0; p < spawnPoints[wave - 1]; ++p)
            for (int roll = t.countRoll.lo; roll < t.countRoll.hi; ++roll) {
                int hits = 0;
                for (const RollBand& b : t.counts[p]) hits += b.first <= roll && roll <= b.last;
                EXPECT_EQ(hits, 1) << "point " << p << " count roll " << roll;
            }
    }
    EXPECT_EQ(scriptedWave(0), nullptr);
    EXPECT_EQ(scriptedWave(8), nullptr);
}

TEST(WaveTables, WaveOneNeverMakesThreeAndWaveFourNeverFrightened) {
    for (int roll = 0; roll < 100; ++roll) EXPECT_LE(pickGroup(wave_1(), {1, roll % 100, roll}).clones, 2);
    for (int kind = 1; kind < 100; ++kind) EXPECT_NE(rolledKind(wave_4(), kind), frightened) << kind;
}

// Band edges after n drift steps, from the rows of the drift table.
EndlessBands expectedAfter(int n) {
    if (n == 0) return {};
    // Regular drift: bands one, three and four move down by one a step, and band two's upper edge
    // by two. One step gives 1-39, 40-78, 79-89 and 90-100.
    if (n <= 38) return {1, 40 - n, 41 - n, 80 - 2 * n, 81 - 2 * n, 90 - n, 91 - n, 100};
    // Only the first edge leaves the formula here: it would give 1, but the row has 0.
    if (n == 39) return {0, 1, 2, 2, 3, 51, 52, 100};
    // From step 40 on the edges stand still, with band two collapsed to 0-0.
    return {0, 1, 0, 0, 1, 50, 51, 100};
}

EndlessBands afterSteps(int n) {
    EndlessBands b;
    for (int i = 0; i < n; ++i) b.drift();
    return b;
}

TEST(EndlessWaves, BandEdgesAfterDriftSteps) {
    // 38 is the last regular step, 39 and 40 have rows of their own, and 41 and 80 show that
    // further steps change nothing.
    for (int n : {0, 1, 10, 38, 39, 40, 41, 80}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(afterSteps(n), expectedAfter(n));
    }
    // The rows given as a check.
    EXPECT_EQ(afterSteps(1), (EndlessBands{1, 39, 40, 78, 79, 89, 90, 100}));
    EXPECT_EQ(afterSteps(10), (EndlessBands{1, 30, 31, 60, 61, 80, 81, 100}));
    EXPECT_EQ(afterSteps(38), (EndlessBands{1, 2, 3, 4, 5, 52, 53, 100}));
}

TEST(EndlessWaves, BandTwoShrinksByTwoToZeroAndItsLowerEdgeDropsOnTheSameStep) {
    EndlessBands b;
    for (int n = 1; n <= 45; ++n) {
        b.drift();
        EXPECT_EQ(b.randomCount2Max, n <= 40 ? 80 - 2 * n : 0) << n;
        // This compares two truth values, so the lower edge must be 0 from step 40 on and must not
        // be 0 at any earlier step.
        EXPECT_EQ(b.randomCount2Min == 0, n >= 40) << n;
        EXPECT_EQ(b.randomCount4Max, 100);
    }
}

// Clones for a count roll at a spawn point under the bands after n steps, from the edge cases.
int expectedClones(int n, int roll, int point) {
    // The top band gives four clones only at the last spawn point; the others stop at three.
    const int four = point == 3 ? 4 : 3;
    if (n == 1) {
        // A band's lower edge is not part of it when clones are counted. After one step the bands
        // begin at 1, 40, 79 and 90, so these four rolls fall in no band and clone nothing.
        if (roll == 1 || roll == 40 || roll == 79 || roll == 90) return 0;
        if (roll <= 39) return 1;
        if (roll <= 78) return 2;
        if (roll <= 89) return 3;
        return four;
    }
    // Once complete, band one runs from 0 to 1, so roll 1 now counts and gives one clone. Band two
    // is empty, and 51, the lower edge of band four, is the only roll that gives nothing.
    if (roll == 1) return 1;
    if (roll <= 50) return 3;
    if (roll == 51) return 0;
    return four;
}

TEST(EndlessWaves, ClonesForEveryCountRollAfterTheFirstStepAndOnceComplete) {
    const int pointRolls[4] = {0, 26, 51, 76};
    for (int n : {1, 40, 47}) {
        const WaveTable t = endlessTable(afterSteps(n));
        for (int p = 0; p < 4; ++p)
            for (int roll = 1; roll < 100; ++roll) {
                const WaveGroup g = pickGroup(t, {1, pointRolls[p], roll});
                EXPECT_EQ(g.point, p);
                EXPECT_EQ(g.clones, expectedClones(n, roll, p)) << "steps " << n << " point " << p << " roll " << roll;
            }
    }
}

TEST(EndlessWaves, BandSizesAfterTheFirstStepAndOnceComplete) {
    struct SizeCase {
        int steps;
        int sizes[4];
    };
    // After one step the rolls per band are 2-39, 41-78, 80-89 and 91-99, which makes 38, 38, 10
    // and 9. The last stops at 99 because a draw never gives 100.
    for (const SizeCase& c : {SizeCase{1, {38, 38, 10, 9}}, SizeCase{40, {1, 0, 49, 48}}}) {
        const WaveTable t = endlessTable(afterSteps(c.steps));
        for (int band = 0; band < 4; ++band) {
            int size = 0;
            for (int roll = 1; roll < 100; ++roll)
                size += t.counts[0][band].first <= roll && roll <= t.counts[0][band].last;
            EXPECT_EQ(size, c.sizes[band]) << "steps " << c.steps << " band " << band + 1;
        }
    }
}

TEST(EndlessWaves, KindAndPointRollsUseTheRangesOfWavesSixAndSeven) {
    const WaveTable t = endlessTable(afterSteps(1));
    EXPECT_EQ(rolledKind(t, 70), girl);
    EXPECT_EQ(rolledKind(t, 71), frightened);
    EXPECT_EQ(rolledKind(t, 85), frightened);
    EXPECT_EQ(rolledKind(t, 86), punk);
    // Point roll 25 still means point 0, as in wave 7; wave 6 already gives point 1 for it.
    EXPECT_EQ(pickGroup(t, {1, 25, 2}).point, 0);
    EXPECT_EQ(pickGroup(t, {1, 26, 2}).point, 1);
    EXPECT_EQ(pickGroup(t, {1, 75, 2}).point, 2);
    EXPECT_EQ(pickGroup(t, {1, 76, 2}).point, 3);
}

} // namespace
