/*
 * Decides per client whether a request may go on, keeping one token bucket each in a map under one
 * mutex; tokens are refilled from the time elapsed since the last call, so no timer is needed.
 */
#include "board/rate_limiter.hpp"

#include <algorithm>
#include <cmath>

namespace board {

bool RateLimiter::allow(const std::string& client, int& retryAfter, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Runs before the lookup, since it may erase the very bucket b would refer to.
    forgetIdle(now);
    auto [it, fresh] = buckets_.try_emplace(client, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        const double elapsed = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_);
        b.at = now;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    // At 6 a minute (0.1 a second) with 0.25 tokens left, 0.75 / 0.1 = 7.5 is rounded up to 8 s.
    // Without any refill the answer is a flat hour.
    retryAfter = perSecond_ > 0 ? std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / perSecond_))) : 3600;
    return false;
}

void RateLimiter::forgetIdle(Clock::time_point now) {
    // A full bucket says nothing a new one would not: dropped once a minute, so the map stays small.
    if (now - lastSweep_ < std::chrono::minutes(1)) return;
    lastSweep_ = now;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.at).count();
        if (it->second.tokens + elapsed * perSecond_ >= burst_) it = buckets_.erase(it);
        else ++it;
    }
}

} // namespace board
