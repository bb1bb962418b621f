/*
 * Draws progress by overwriting one terminal line, with the time left worked out from the average
 * rate since the bar was made.
 */
#include "lab/progress_bar.hpp"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace game {

std::string ProgressBar::line(std::uint64_t done, std::uint64_t total, double seconds) {
    constexpr int width = 24;
    // A total of zero counts as complete, which also avoids dividing by it; 500 of 1000 fills 12
    // of the 24 cells.
    const double share = total ? double(done) / double(total) : 1.0;
    const int filled = static_cast<int>(share * width);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(width - filled), '.');
    const double rate = seconds > 0 ? double(done) / seconds : 0;
    char text[192];
    if (done == 0 || rate <= 0) {
        std::snprintf(text, sizeof text, "%llu/%llu games [%s]", static_cast<unsigned long long>(done),
                      static_cast<unsigned long long>(total), bar.c_str());
    } else {
        const double left = double(total - done) / rate;
        std::snprintf(text, sizeof text, "%llu/%llu games [%s] %7.1f games/s %6.0f s left",
                      static_cast<unsigned long long>(done), static_cast<unsigned long long>(total), bar.c_str(), rate,
                      std::ceil(left));
    }
    return text;
}

void ProgressBar::update(std::uint64_t done, std::uint64_t total) {
    const auto now = std::chrono::steady_clock::now();
    // The first and the last update get past the 250 ms limit, so a short run still shows a bar
    // and the final count is drawn.
    if (any_ && done < total && now - drawn_ < std::chrono::milliseconds(250)) return;
    drawn_ = now;
    any_ = true;
    // The escape sequence clears what a longer earlier line left behind.
    out_ << '\r' << line(done, total, std::chrono::duration<double>(now - start_).count()) << "\x1b[K" << std::flush;
}

void ProgressBar::finish() {
    if (any_) out_ << '\n' << std::flush;
}

} // namespace game
