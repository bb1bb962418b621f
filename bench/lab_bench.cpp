// 6. The balance lab: games per second on several threads against one thread, in one process,
// and the default sweep (lab/default.json: three heroes and nobody playing, 250 seeds each, to
// game over) on every core.
#include "game/game_types.hpp"
#include "lab/game_pool.hpp"
#include "lab/sweep.hpp"
#include "platform/core/engine_types.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/resource.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace game;

namespace {

const std::string kSceneDir = std::string(GW_SOURCE_DIR) + "/scenes";

// The sweep in `text`, or (text empty) in the file `label`.
game::Sweep sweepOf(const std::string& text, const std::string& label) {
    gw::registerEngineTypes();
    game::registerGameTypes();
    game::Sweep sweep;
    std::vector<std::string> errors;
    const bool read =
        text.empty() ? game::Sweep::read(label, sweep, errors) : game::Sweep::parse(text, label, sweep, errors);
    if (!read) throw std::runtime_error(errors.front());
    return sweep;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

long voluntarySwitches() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

// Wall seconds to play every game of `sweep` on `jobs` threads; the CPU seconds of all threads in
// `cpu`, the times a thread waited for something (a lock, the pool) in `waits`.
double playAll(const game::Sweep& sweep, unsigned jobs, std::uint64_t& waves, double& cpu, long& waits) {
    waves = 0;
    const long waitsStart = voluntarySwitches();
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    game::playGames(
        sweep, kSceneDir, 0, sweep.games(), jobs,
        [&](game::GameRecord&& r) { waves += static_cast<std::uint64_t>(r.wave); },
        [](const game::GamePoolProgress&) {});
    cpu = processCpuSeconds() - cpuStart;
    waits = voluntarySwitches() - waitsStart;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LabThreadsVsOne(benchmark::State& state) {
    // Three heroes over 60 seeds (180 games); the cap makes every game about as long, so the
    // last thread to finish does not wait for one long game.
    const game::Sweep sweep = sweepOf(
        "{\"players\": [\"archer\", \"mage\", \"warrior\"], \"seeds\": {\"from\": 1, \"to\": 60}, \"cap\": 300}",
        "scaling sweep");
    const unsigned threads = static_cast<unsigned>(state.range(0));
    double one = 0, many = 0, cpuOne = 0, cpuMany = 0;
    std::uint64_t wavesOne = 0, wavesMany = 0;
    long waitsOne = 0, waitsMany = 0;
    for (auto _ : state) {
        one = playAll(sweep, 1, wavesOne, cpuOne, waitsOne);
        many = playAll(sweep, threads, wavesMany, cpuMany, waitsMany);
        state.SetIterationTime(many);
    }
    const double games = double(sweep.games());
    state.counters["games"] = games;
    state.counters["games_per_s_1_thread"] = games / one;
    state.counters["games_per_s_threads"] = games / many;
    state.counters["ratio"] = one / many;
    // CPU seconds per game on the threads against one thread: near 1 when the games do not slow
    // each other down inside the process (a ratio far below the thread count then means the
    // machine had no free cores).
    state.counters["cpu_per_game_threads_vs_1"] = cpuMany / cpuOne;
    // Cores the threads actually had on average, and how often a thread blocked per game: a busy
    // machine shows few cores and few waits, contention inside the process many waits.
    state.counters["cores_used"] = cpuMany / many;
    state.counters["waits_per_game"] = double(waitsMany) / games;
    state.counters["same_waves"] = wavesOne == wavesMany ? 1 : 0;
}
BENCHMARK(BM_LabThreadsVsOne)->Arg(4)->Arg(15)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_LabDefaultSweep(benchmark::State& state) {
    const game::Sweep sweep = sweepOf("", std::string(GW_SOURCE_DIR) + "/lab/default.json");
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    double seconds = 0, cpu = 0;
    std::uint64_t waves = 0;
    long waits = 0;
    for (auto _ : state) {
        seconds = playAll(sweep, cores, waves, cpu, waits);
        state.SetIterationTime(seconds);
    }
    state.counters["games"] = double(sweep.games());
    state.counters["threads"] = cores;
    state.counters["games_per_s"] = double(sweep.games()) / seconds;
    state.counters["wall_s"] = seconds;
    state.counters["cores_used"] = cpu / seconds;
}
BENCHMARK(BM_LabDefaultSweep)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
