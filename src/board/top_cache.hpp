#pragma once
// The answers to top-N reads, kept for a moment: the top of a board is the most read thing the
// board serves and changes only when a run is stored. This process's own writes clear it at
// once; another process's (several boards on one PostgreSQL) show within the kept time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace board {

class TopCache {
public:
    using Clock = std::chrono::steady_clock;
    explicit TopCache(std::chrono::milliseconds keep) : keep_(keep) {}

    /// The answer for `key`, made by `make` when none is kept or it is older than the kept time.
    std::string get(const std::string& key, const std::function<std::string()>& make);
    /// Forgets every answer (a run was stored).
    void clear();

private:
    struct Entry {
        std::string answer;
        Clock::time_point made;
        std::uint64_t generation;
    };
    std::chrono::milliseconds keep_;
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::uint64_t generation_ = 0;
};

} // namespace board
