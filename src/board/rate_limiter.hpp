#pragma once
// Submissions per client: a bucket of `burst` tokens refilled at `perMinute` a minute for each
// client address. A client past it waits (429 with Retry-After); others are not affected.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}

    /// True when `client` may go on now; otherwise false with the seconds to wait in `retryAfter`.
    bool allow(const std::string& client, int& retryAfter, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    void forgetIdle(Clock::time_point now);

    double perSecond_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

} // namespace board
