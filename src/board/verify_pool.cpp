/*
 * Runs the verifier on worker threads fed from one bounded queue. submit() queues a recording with
 * a promise and hands back its future; a worker takes the oldest job and fulfils the promise
 * outside the lock, so replays run side by side.
 */
#include "board/verify_pool.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace board {

VerifyPool::VerifyPool(const RunVerifier& verifier, unsigned threads, std::size_t queued)
    : verifier_(verifier), capacity_(queued) {
    for (unsigned i = 0; i < std::max(threads, 1u); ++i) workers_.emplace_back([this] { work(); });
}

VerifyPool::~VerifyPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& w : workers_) w.join();
}

std::optional<std::future<VerifiedRun>> VerifyPool::submit(std::string recording) {
    std::future<VerifiedRun> verdict;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The capacity covers waiting jobs only; those already taken by a worker no longer count.
        if (stopping_ || jobs_.size() >= capacity_) return std::nullopt;
        jobs_.push_back(Job{std::move(recording), {}});
        // The future is taken under the lock, before a worker can move the job away.
        verdict = jobs_.back().verdict.get_future();
    }
    ready_.notify_one();
    return verdict;
}

std::size_t VerifyPool::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

void VerifyPool::work() {
    // Replays yield to the threads that answer reads: a read is short, a replay can wait its turn.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kReplayNice);
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tested on the queue, not on stopping_: jobs queued before the destructor ran are
            // still replayed, and their futures get a verdict.
            if (jobs_.empty()) return; // stopping, nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job.verdict.set_value(verifier_.verify(job.recording));
        } catch (const std::exception& e) {
            VerifiedRun failed;
            failed.code = "did_not_play";
            failed.problem = std::string("the replay failed: ") + e.what();
            job.verdict.set_value(failed);
        }
    }
}

} // namespace board
