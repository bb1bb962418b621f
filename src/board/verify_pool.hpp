#pragma once
// Replays submissions on a fixed set of threads, one engine at a time on each, with a bounded
// queue: a submission that finds it full is turned away at once (the caller answers 503), so the
// HTTP threads that serve reads are never all waiting for replays.

#include "board/run_verifier.hpp"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace board {

class VerifyPool {
public:
    /// How much nicer than the HTTP threads the replay threads run.
    static constexpr int kReplayNice = 5;

    /// `threads` replay threads (at least one) and room for `queued` waiting submissions.
    VerifyPool(const RunVerifier& verifier, unsigned threads, std::size_t queued);
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    /// The verdict to come, or nothing when the queue is full.
    std::optional<std::future<VerifiedRun>> submit(std::string recording);
    std::size_t waiting() const;
    unsigned threads() const { return static_cast<unsigned>(workers_.size()); }

private:
    struct Job {
        std::string recording;
        std::promise<VerifiedRun> verdict;
    };
    void work();

    const RunVerifier& verifier_;
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace board
