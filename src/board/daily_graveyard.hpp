#pragma once
// The daily graveyard: one seed for everyone each UTC day, so a day's runs play the same waves.
// Its board keeps a day's runs for a set number of days.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace board {

class DailyGraveyard {
public:
    /// Days a daily board is kept, counting today.
    static constexpr int kKeptDays = 30;

    /// The UTC day of `when` as YYYY-MM-DD.
    static std::string dayOf(std::chrono::system_clock::time_point when);
    /// The day `days` before `day` (YYYY-MM-DD in, YYYY-MM-DD out).
    static std::string daysBefore(const std::string& day, int days);
    /// The day's seed: its date as the number YYYYMMDD (the same on every client, without a table).
    static std::uint64_t seedOf(const std::string& day);
    /// True for a real date written YYYY-MM-DD.
    static bool isDay(const std::string& text);
};

} // namespace board
