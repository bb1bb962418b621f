#pragma once
// The daily graveyard: one seed a UTC day, the same for every player, native and in the browser.
// The seed of YYYY-MM-DD is the number YYYYMMDD (2027-01-03: 20270103); the rules are the game's
// own. Its best wave is kept apart from the overall best: "DailyTopWave" for the day "DailyDate".

#include <cstdint>
#include <string>

namespace gw {
class Engine;
}

namespace game {

/// Engine settings: today's date as the driver sees it, and the day of the daily game being played.
constexpr const char* kDateSetting = "date";
constexpr const char* kDailySetting = "daily";

/// "YYYY-MM-DD" (a real day of the years 2000 to 9999) into its seed; false for anything else.
bool dailySeed(const std::string& date, std::uint64_t& seed);
/// The store key of the best wave the game being played counts towards.
const char* bestWaveKey(gw::Engine& engine);
/// A daily game's best belongs to its day: a new day's starts from nothing.
void startDailyBest(gw::Engine& engine);

} // namespace game
