#pragma once
// A one-line progress bar for a terminal: games done of the total, games per second, time left.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace game {

class ProgressBar {
public:
    explicit ProgressBar(std::ostream& out) : out_(out), start_(std::chrono::steady_clock::now()) {}
    /// Redraws the line, at most a few times a second (and always when all are done).
    void update(std::uint64_t done, std::uint64_t total);
    /// Ends the line.
    void finish();

    /// The line for `done` of `total` after `seconds` (no carriage return), e.g.
    /// "412/1000 games [########............]  37.2 games/s  16 s left".
    static std::string line(std::uint64_t done, std::uint64_t total, double seconds);

private:
    std::ostream& out_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point drawn_{};
    bool any_ = false;
};

} // namespace game
