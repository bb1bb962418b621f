#pragma once
// The spawn tables as data: the bounds of the three rolls, each kind's kind-choice range, the
// point bands and the count bands (which may depend on the spawn point). One group is picked from
// (kind roll, point roll, count roll) by pickGroup, a pure function, so tables test without a
// generator. wave_1() .. wave_7() name the scripted tables; endlessTable() builds the table of the
// eighth wave on from the drifting count bands.

#include "game/common/typeEnemy.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace game {

/// Bounds handed to a draw: the result lies in [lo, hi).
struct RollBounds {
    std::int32_t lo = 0;
    std::int32_t hi = 0;
};

/// Where a table's count roll comes from.
enum class CountSource { randomCount, engineRange };

/// A kind-choice range, inclusive, as whole-number floats; 0 to 0 is a kind the table never clones.
struct KindRange {
    float min = 0;
    float max = 0;
};

/// Roll values first..last (inclusive) select `value` (a spawn point, or a number of clones).
struct RollBand {
    std::int32_t first = 0;
    std::int32_t last = -1;
    std::int32_t value = 0;
};

/// Up to four bands; unused ones are empty (first > last).
using Bands = std::array<RollBand, 4>;

struct WaveTable {
    RollBounds pointRoll;
    CountSource countSource = CountSource::randomCount;
    RollBounds countRoll;
    std::array<KindRange, 4> kinds;    // by typeEnemy value
    Bands points;                      // point roll -> spawn point index
    std::array<Bands, 4> counts;       // by spawn point: count roll -> clones
    bool logSingleAtPointZero = false; // wave 5 writes such a clone to the debug log
};

/// The three rolls of one run.
struct WaveRolls {
    std::int32_t kind = 0;
    std::int32_t point = 0;
    std::int32_t count = 0;
};

/// The group a run makes: clones of each matching template at one spawn point (0 clones: none).
struct WaveGroup {
    std::int32_t point = 0;
    std::int32_t clones = 0;
};

/// The kind roll is drawn with these bounds in every table: 1 to 99.
constexpr RollBounds kKindRoll{1, 100};

/// Whether the kind roll lies in a kind-choice range; compared as a float, as the tables are floats.
constexpr bool kindMatches(const KindRange& range, std::int32_t kindRoll) {
    const float roll = static_cast<float>(kindRoll);
    return range.min <= roll && roll <= range.max;
}

/// The spawn point and number of clones a run selects; every band that holds the count roll adds
/// its clones (the bands of a table never overlap, so at most one does).
WaveGroup pickGroup(const WaveTable& table, const WaveRolls& rolls);

/// The kind whose range holds the kind roll, if any (the ranges of a table never overlap).
std::optional<typeEnemy> rolledKind(const WaveTable& table, std::int32_t kindRoll);

/// The scripted table of wave 1 .. 7; null for any other number.
const WaveTable* scriptedWave(std::int32_t wave);
const WaveTable& wave_1();
const WaveTable& wave_2();
const WaveTable& wave_3();
const WaveTable& wave_4();
const WaveTable& wave_5();
const WaveTable& wave_6();
const WaveTable& wave_7();

/// The count band edges of the endless waves: band k holds rolls c with min < c <= max.
struct EndlessBands {
    std::int32_t randomCount1Min = 1;
    std::int32_t randomCount1Max = 40;
    std::int32_t randomCount2Min = 41;
    std::int32_t randomCount2Max = 80;
    std::int32_t randomCount3Min = 81;
    std::int32_t randomCount3Max = 90;
    std::int32_t randomCount4Min = 91;
    std::int32_t randomCount4Max = 100;

    /// One drift step, once per wave from the eighth on; the bands stop moving after forty.
    void drift();
    friend bool operator==(const EndlessBands&, const EndlessBands&) = default;
};

/// The table of the eighth wave on: kinds of waves six and seven, points of wave seven, and the
/// given count bands (band 4 makes three clones at points 0 to 2, four at point 3).
WaveTable endlessTable(const EndlessBands& bands);

} // namespace game
