// 2. The whole game headless: a seeded game to wave 30, simulated seconds per wall second.
// 4b. Peak resident size of a 60-wave headless game, measured in a fresh process of this binary
// (its own peak, not this process's).
#include "game_run_bench.hpp"

#include "game_bench_scene.hpp"

#include "flow/GameManager.hpp"
#include "game/AutoPlayer.hpp"
#include "platform/app/headless/input_script.hpp"
#include "platform/core/scene.hpp"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace gwbench {

long playToWave(GameBenchScene& game, int wave, long frameLimit, bool autoplay) {
    // The bot plays a warrior, the class that holds out longest (the scene's tuning table).
    gw::AutoPlayer bot(classCharacter::Warrior);
    std::vector<gw::InputAction> actions;
    long frames = 0;
    while (GameManager::instance.exists() && GameManager::instance->wave < wave && frames < frameLimit) {
        if (autoplay) {
            actions.clear();
            bot.decide(game.engine, frames, actions);
            std::string problem;
            for (const auto& a : actions) gw::applyInputAction(game.engine, a, problem);
        }
        game.frame();
        ++frames;
    }
    return frames;
}

long peakResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int peakResidentChild(int waves) {
    // Nobody plays, and the tomb stone holds out: every wave's enemies come, walk and go.
    GameBenchScene game(true, 7, {"/Managers/GameManager.GameManager.PlayerHealth=1000000"});
    const long frames = playToWave(game, waves + 1, kFrameLimit, false);
    std::printf("%ld %ld %d\n", peakResidentKb(), frames, GameManager::instance->wave);
    return 0;
}

namespace {

void BM_HeadlessGameToWave30(benchmark::State& state) {
    long frames = 0;
    double wall = 0, game = 0;
    std::size_t liveEnemies = 0, touching = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        GameBenchScene run(true, kAutoplaySeed);
        frames = playToWave(run, 30, kFrameLimit, true);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += run.engine.time().gameTime();
        liveEnemies = run.engine.scene().findAllWithTag("Enemy").size();
        touching = run.engine.physics().touchingTriggerCount();
        if (GameManager::instance->wave < 30) state.SkipWithError("the game did not reach wave 30");
    }
    const double simulated = static_cast<double>(frames) * GameBenchScene::kFrame * static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["game_s_per_wall_s"] = game / wall;
    state.counters["live_enemies_at_end"] = static_cast<double>(liveEnemies);
    state.counters["touching_pairs_at_end"] = static_cast<double>(touching);
}
BENCHMARK(BM_HeadlessGameToWave30)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PeakResident60Waves(benchmark::State& state) {
    long kb = -1, frames = 0, wave = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) { state.SkipWithError("pipe failed"); return; }
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl("/proc/self/exe", "gravewatch_bench", kPeakResidentFlag, "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[128] = {};
        std::size_t got = 0;
        for (ssize_t r; got + 1 < sizeof buf && (r = read(fds[0], buf + got, sizeof buf - 1 - got)) > 0;)
            got += static_cast<std::size_t>(r);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(buf, "%ld %ld %ld", &kb, &frames, &wave) != 3) {
            state.SkipWithError("the 60-wave child run failed");
            return;
        }
    }
    state.counters["peak_rss_MB"] = static_cast<double>(kb) / 1024.0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["wave_reached"] = static_cast<double>(wave);
}
BENCHMARK(BM_PeakResident60Waves)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace gwbench
