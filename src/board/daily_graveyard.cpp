/*
 * Turns points in time into YYYY-MM-DD days, moves days back and derives seeds from them, with
 * parseDay as the one check on incoming text and format as the one way out.
 */
#include "board/daily_graveyard.hpp"

#include <cstdio>

namespace board {

namespace {

std::optional<std::chrono::year_month_day> parseDay(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Digits are checked first because std::stoi would also take a sign or leading spaces, as in
    // "+1".
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int y = std::stoi(text.substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
    const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
    // Refuses dates the calendar lacks: 2023-02-29 fails here, 2024-02-29 passes.
    if (!ymd.ok()) return std::nullopt;
    return ymd;
}

std::string format(std::chrono::year_month_day ymd) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

} // namespace

std::string DailyGraveyard::dayOf(std::chrono::system_clock::time_point when) {
    return format(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(when)));
}

std::string DailyGraveyard::daysBefore(const std::string& day, int days) {
    const auto ymd = parseDay(day);
    // Text that is no day comes back unchanged.
    if (!ymd) return day;
    // Counting in sys_days takes care of month ends: 1 day before 2024-03-01 is 2024-02-29.
    return format(std::chrono::year_month_day(std::chrono::sys_days(*ymd) - std::chrono::days(days)));
}

std::uint64_t DailyGraveyard::seedOf(const std::string& day) {
    const auto ymd = parseDay(day);
    if (!ymd) return 0;
    // 2024-03-01 gives 2024 * 10000 + 3 * 100 + 1 = 20240301.
    return static_cast<std::uint64_t>(static_cast<int>(ymd->year())) * 10000 +
           static_cast<unsigned>(ymd->month()) * 100 + static_cast<unsigned>(ymd->day());
}

bool DailyGraveyard::isDay(const std::string& text) { return parseDay(text).has_value(); }

} // namespace board
