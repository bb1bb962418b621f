#include "board/top_cache.hpp"

namespace board {

std::string TopCache::get(const std::string& key, const std::function<std::string()>& make) {
    if (keep_.count() <= 0) return make();
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = entries_.find(key);
        if (it != entries_.end() && it->second.generation == generation_ && Clock::now() - it->second.made < keep_)
            return it->second.answer;
        generation = generation_;
    }
    // Made outside the lock: readers of other boards do not wait for this one's query.
    std::string answer = make();
    std::lock_guard<std::mutex> lock(mutex_);
    // An answer begun before a write is not kept: it may miss the stored run.
    if (generation == generation_) entries_[key] = Entry{answer, Clock::now(), generation};
    return answer;
}

void TopCache::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
    entries_.clear();
}

} // namespace board
