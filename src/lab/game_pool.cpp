#include "lab/game_pool.hpp"

#include "lab/lab_game.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace game {
namespace {

GameRecord playOne(const Sweep& sweep, const std::string& sceneDir, std::uint64_t index) {
    try {
        return playLabGame(sweep, sceneDir, index);
    } catch (const std::bad_alloc&) {
        throw; // the machine's fault, not the game's: the run stops (see playGames)
    } catch (const std::exception& e) {
        GameRecord record;
        record.index = index;
        record.error = e.what();
        return record;
    }
}

} // namespace

void playGames(const Sweep& sweep, const std::string& sceneDir, std::uint64_t first, std::uint64_t last, unsigned jobs,
               const std::function<void(GameRecord&&)>& take,
               const std::function<void(const GamePoolProgress&)>& tick) {
    if (last <= first) return;
    const std::uint64_t total = last - first;
    const unsigned threads = static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(jobs, total)));
    if (threads == 1) {
        for (std::uint64_t i = first; i < last; ++i) {
            take(playOne(sweep, sceneDir, i));
            tick(GamePoolProgress{i + 1 - first, total});
        }
        return;
    }

    std::atomic<std::uint64_t> next{first};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable finished;
    std::map<std::uint64_t, GameRecord> ready; // finished, not yet handed over
    std::exception_ptr failure;                // what stopped a thread (no memory for a record): rethrown below
    auto work = [&] {
        try {
            for (std::uint64_t i = next++; i < last && !stop; i = next++) {
                GameRecord record = playOne(sweep, sceneDir, i);
                std::lock_guard<std::mutex> hold(lock);
                ready.emplace(i, std::move(record));
                finished.notify_one();
            }
        } catch (...) {
            std::lock_guard<std::mutex> hold(lock);
            if (!failure) failure = std::current_exception();
            stop = true;
            finished.notify_one();
        }
    };
    std::vector<std::thread> pool;
    // A thread that cannot start (no memory for its stack) or a failure while handing rows over
    // stops the others after their current game, so the exception leaves no thread running.
    struct Joiner {
        std::vector<std::thread>& pool;
        std::atomic<bool>& stop;
        ~Joiner() {
            stop = true;
            for (auto& t : pool)
                if (t.joinable()) t.join();
        }
    } joiner{pool, stop};
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);

    std::uint64_t handed = first;
    std::vector<GameRecord> batch;
    while (handed < last) {
        std::uint64_t done = 0;
        {
            std::unique_lock<std::mutex> hold(lock);
            // Wakes for the next game in order, or now and then to redraw the progress.
            finished.wait_for(hold, std::chrono::milliseconds(200),
                              [&] { return ready.count(handed) > 0 || failure != nullptr; });
            if (failure) std::rethrow_exception(failure);
            for (auto it = ready.begin(); it != ready.end() && it->first == handed; it = ready.begin()) {
                batch.push_back(std::move(it->second));
                ready.erase(it);
                ++handed;
            }
            done = (handed - first) + ready.size();
        }
        for (auto& r : batch) take(std::move(r));
        batch.clear();
        tick(GamePoolProgress{done, total});
    }
}

unsigned threadsThatFit(unsigned jobs) {
    // Measured: a game thread's stack (8 MiB), its malloc arena (64 MiB reserved) and a game's
    // own memory, with room to spare.
    constexpr std::uint64_t kPerThread = std::uint64_t(160) << 20;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return jobs;
    std::uint64_t used = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        if (std::fscanf(f, "%llu", &pages) == 1) used = pages * std::uint64_t(::sysconf(_SC_PAGESIZE));
        std::fclose(f);
    }
    const std::uint64_t room = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    return static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(jobs, room / kPerThread)));
}

} // namespace game
