/*
 * Resolves the rolls of a spawn run into a spawn point, a clone count and an enemy kind by looking
 * them up in inclusive bands. The seven scripted waves are compile-time constants handed out by
 * reference. pickGroup reads the point roll first, because the chosen point decides which count
 * bands apply. For later waves the caller keeps an EndlessBands, moves it with drift() and has
 * endlessTable() lay its edges over a copy of the wave 7 table.
 */
#include "waves/WaveTable.hpp"

namespace game {

namespace {

constexpr std::array<Bands, 4> samePerPoint(const Bands& b) { return {b, b, b, b}; }

constexpr Bands kPointsWave1{{{0, 49, 0}, {50, 99, 1}}};
// The rolls end at 89 because the waves using these bands draw points from {0, 90}, upper bound
// excluded. The bands hold 30, 31 and 29 rolls; the fourth keeps its empty default.
constexpr Bands kPointsWave2To5{{{0, 29, 0}, {30, 60, 1}, {61, 89, 2}}};
constexpr Bands kPointsWave6{{{0, 24, 0}, {25, 49, 1}, {50, 75, 2}, {76, 99, 3}}};
constexpr Bands kPointsWave7{{{0, 25, 0}, {26, 50, 1}, {51, 75, 2}, {76, 99, 3}}};

// Starts at 0 because wave 1 draws its count from 0 to 99; the later waves draw from 1.
constexpr Bands kCountWave1{{{0, 50, 1}, {51, 99, 2}}};
constexpr Bands kCountWave2To5{{{1, 50, 1}, {51, 99, 2}}};
constexpr Bands kCountWave6{{{1, 50, 1}, {51, 90, 2}, {91, 99, 3}}};
// Wave 7 at points 0 to 2: the three-clone band is two bands, 81-90 and 91-99.
constexpr Bands kCountWave7Near{{{1, 40, 1}, {41, 80, 2}, {81, 90, 3}, {91, 99, 3}}};

// The kind roll ends at 99, so the last range is met by 14 values, 86 to 99.
constexpr std::array<KindRange, 4> kKindsWave6And7{{{1, 40}, {41, 70}, {71, 85}, {86, 100}}};

// Kind ranges are in typeEnemy order: boy, girl, frightened, punk; {0, 0} never clones.
constexpr WaveTable kWaves[7] = {
    {.pointRoll = {0, 100},
     .countSource = CountSource::randomCount,
     .countRoll = {0, 100},
     .kinds = {{{1, 100}, {0, 0}, {0, 0}, {0, 0}}},
     .points = kPointsWave1,
     .counts = samePerPoint(kCountWave1)},
    {.pointRoll = {0, 90},
     .countSource = CountSource::engineRange,
     .countRoll = {1, 100},
     .kinds = {{{1, 90}, {91, 100}, {0, 0}, {0, 0}}},
     .points = kPointsWave2To5,
     .counts = samePerPoint(kCountWave2To5)},
    {.pointRoll = {0, 90},
     .countSource = CountSource::randomCount,
     .countRoll = {1, 100},
     .kinds = {{{1, 60}, {71, 100}, {0, 0}, {0, 0}}},
     .points = kPointsWave2To5,
     .counts = samePerPoint(kCountWave2To5)},
    {.pointRoll = {0, 90},
     .countSource = CountSource::randomCount,
     .countRoll = {1, 100},
     .kinds = {{{1, 60}, {61, 90}, {0, 0}, {91, 100}}},
     .points = kPointsWave2To5,
     .counts = samePerPoint(kCountWave2To5)},
    {.pointRoll = {0, 90},
     .countSource = CountSource::randomCount,
     .countRoll = {1, 100},
     .kinds = {{{1, 50}, {51, 80}, {81, 90}, {91, 100}}},
     .points = kPointsWave2To5,
     .counts = samePerPoint(kCountWave2To5),
     .logSingleAtPointZero = true},
    {.pointRoll = {0, 100},
     .countSource = CountSource::randomCount,
     .countRoll = {1, 100},
     .kinds = kKindsWave6And7,
     .points = kPointsWave6,
     .counts = samePerPoint(kCountWave6)},
    {.pointRoll = {0, 100},
     .countSource = CountSource::randomCount,
     .countRoll = {1, 100},
     .kinds = kKindsWave6And7,
     .points = kPointsWave7,
     .counts = {kCountWave7Near, kCountWave7Near, kCountWave7Near, kCountWave6}},
};

bool holds(const RollBand& band, std::int32_t roll) { return band.first <= roll && roll <= band.last; }

} // namespace

// A roll outside all bands leaves the defaults, point 0 and no clones. In wave 7, point roll 80
// gives point 3, where count roll 85 makes two clones; point roll 10 gives point 0, where the same
// 85 makes three.
WaveGroup pickGroup(const WaveTable& table, const WaveRolls& rolls) {
    WaveGroup group;
    for (const RollBand& band : table.points)
        if (holds(band, rolls.point)) group.point = band.value;
    // The mask only keeps the index inside the four count tables; group.point itself is returned
    // unmasked.
    const Bands& counts = table.counts[static_cast<std::size_t>(group.point) & 3];
    for (const RollBand& band : counts)
        if (holds(band, rolls.count)) group.clones += band.value;
    return group;
}

// Ranges may leave gaps: in wave 3 a kind roll of 65 lies between 60 and 71 and yields no kind.
std::optional<typeEnemy> rolledKind(const WaveTable& table, std::int32_t kindRoll) {
    for (std::size_t k = 0; k < table.kinds.size(); ++k)
        if (kindMatches(table.kinds[k], kindRoll)) return static_cast<typeEnemy>(k);
    return std::nullopt;
}

const WaveTable* scriptedWave(std::int32_t wave) { return wave >= 1 && wave <= 7 ? &kWaves[wave - 1] : nullptr; }

const WaveTable& wave_1() { return kWaves[0]; }
const WaveTable& wave_2() { return kWaves[1]; }
const WaveTable& wave_3() { return kWaves[2]; }
const WaveTable& wave_4() { return kWaves[3]; }
const WaveTable& wave_5() { return kWaves[4]; }
const WaveTable& wave_6() { return kWaves[5]; }
const WaveTable& wave_7() { return kWaves[6]; }

// One step turns the initial edges into 1-39, 40-78, 79-89 and 90-100. After forty steps they rest
// at 0-1, 0-0, 1-50 and 51-100: the two-clone band is empty and nearly all rolls make three or
// more.
void EndlessBands::drift() {
    // The order matters: steps 7 and 8 read the maxima as steps 1 and 3 left them.
    if (randomCount1Max > 1) randomCount1Max -= 1;
    if (randomCount2Min > 1) randomCount2Min -= 1;
    if (randomCount2Max > 0) randomCount2Max -= 2;
    if (randomCount3Min > 2) randomCount3Min -= 2;
    if (randomCount3Max > 50) randomCount3Max -= 1;
    if (randomCount4Min > 51) randomCount4Min -= 1;
    if (randomCount1Max <= 1) randomCount1Min = 0;
    if (randomCount2Max <= 1) randomCount2Min = 0;
}

WaveTable endlessTable(const EndlessBands& b) {
    // The edges exclude their lower end; as inclusive bands they start one above it.
    auto band = [](std::int32_t min, std::int32_t max, std::int32_t clones) { return RollBand{min + 1, max, clones}; };
    const Bands near{{band(b.randomCount1Min, b.randomCount1Max, 1), band(b.randomCount2Min, b.randomCount2Max, 2),
                      band(b.randomCount3Min, b.randomCount3Max, 3), band(b.randomCount4Min, b.randomCount4Max, 3)}};
    Bands far = near;
    far[3].value = 4;
    // A copy, so the scripted wave 7 stays as it is while its kinds, points and roll bounds carry
    // over.
    WaveTable t = wave_7();
    t.counts = {near, near, near, far};
    return t;
}

} // namespace game
