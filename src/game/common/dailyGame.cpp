/*
 * Checks a date by hand and packs it into one number, which serves both as the seed and as the
 * store's mark of the day the daily best belongs to.
 */
#include "game/common/dailyGame.hpp"

#include "platform/core/engine.hpp"

namespace game {

bool dailySeed(const std::string& date, std::uint64_t& seed) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    // With only digits here, std::stoi below cannot throw.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (date[i] < '0' || date[i] > '9') return false;
    const int year = std::stoi(date.substr(0, 4)), month = std::stoi(date.substr(5, 2)),
              day = std::stoi(date.substr(8, 2));
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024-02-29 passes, as February then has 28 + 1 days; 2023-02-29 does not.
    if (year < 2000 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    seed = static_cast<std::uint64_t>(year) * 10000 + static_cast<std::uint64_t>(month) * 100 +
           static_cast<std::uint64_t>(day);
    return true;
}

const char* bestWaveKey(gw::Engine& engine) {
    return engine.setting(kDailySetting).empty() ? "TopWave" : "DailyTopWave";
}

void startDailyBest(gw::Engine& engine) {
    std::uint64_t seed = 0;
    if (!dailySeed(engine.setting(kDailySetting), seed)) return;
    // The largest seed, 99991231, fits in 32 bits.
    const auto day = static_cast<std::int32_t>(seed);
    // Another game on the same day keeps its best.
    if (engine.store().get("DailyDate") == day) return;
    engine.store().set("DailyDate", day);
    engine.store().set("DailyTopWave", 0);
}

} // namespace game
