// 1. The simulation frame of the game (hooks, scheduled calls, physics, contacts; no drawing) with
// N live enemies of the real templates, beside a bare Box2D world with the same bodies and shapes
// moved the same way, in one loop so the ratio compares like with like. And the same frame after
// 100,000 enemies have come and gone: a frame's cost must not depend on the game's past.
#include "bare_sensor_world.hpp"
#include "game_bench_scene.hpp"

#include "platform/core/scene.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <vector>

namespace gwbench {
namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// The enemies' bodies on Box2D alone, placed where the engine's enemies stand, at their speeds.
void addEnemiesOf(const GameBenchScene& game, BareSensorWorld& bare) {
    for (std::size_t i = 0; i < game.enemyCount(); ++i) {
        const gw::Vec3 p = game.enemy(i).position();
        bare.add(b2Vec2(p.x, p.y), 0.5f, 1.0f, GameBenchScene::speedOf(static_cast<int>(i)));
    }
}

void BM_SimFrameVsBareBox2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GameBenchScene game(false);
    game.spawn(n);
    game.settle();
    BareSensorWorld bare(GameBenchScene::kWrapBelow, GameBenchScene::kWrapBy);
    addEnemiesOf(game, bare);
    for (int i = 0; i < 60; ++i) bare.frame(GameBenchScene::kFrame);
    double oursSeconds = 0, bareSeconds = 0;
    const long bareBegins = bare.begins();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.frame();
        const auto t1 = Clock::now();
        bare.frame(GameBenchScene::kFrame);
        const auto t2 = Clock::now();
        oursSeconds += seconds(t1 - t0);
        bareSeconds += seconds(t2 - t1);
        state.PauseTiming();
        game.wrap();
        state.ResumeTiming();
    }
    const double perEnemyFrame = 1e9 / (static_cast<double>(state.iterations()) * n);
    state.counters["game_ns_per_enemy"] = oursSeconds * perEnemyFrame;
    state.counters["box2d_ns_per_enemy"] = bareSeconds * perEnemyFrame;
    state.counters["ratio"] = oursSeconds / bareSeconds;
    state.counters["box2d_begins_per_frame"] =
        static_cast<double>(bare.begins() - bareBegins) / static_cast<double>(state.iterations());
    state.counters["live_objects"] = static_cast<double>(game.engine.scene().liveObjectCount());
}
BENCHMARK(BM_SimFrameVsBareBox2D)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// The game frame alone with N enemies (for profiling).
void BM_SimFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GameBenchScene game(false);
    game.spawn(n);
    game.settle();
    for (auto _ : state) {
        game.frame();
        state.PauseTiming();
        game.wrap();
        state.ResumeTiming();
    }
    state.counters["ns_per_enemy"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SimFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// 1,000 live enemies, after `range(0)` enemies were cloned, walked a frame and destroyed in
/// 100 groups; compared with the frame of the same scene before any were destroyed.
void BM_FrameAfterDestroyed(benchmark::State& state) {
    constexpr int kLive = 1000, kBaselineFrames = 300;
    const int destroyed = static_cast<int>(state.range(0));
    GameBenchScene game(false);
    game.spawn(kLive);
    game.settle();
    auto timeFrames = [&](int frames) {
        double s = 0;
        for (int i = 0; i < frames; ++i) {
            const auto t0 = Clock::now();
            game.frame();
            s += seconds(Clock::now() - t0);
            game.wrap();
        }
        return s / frames;
    };
    const double fresh = timeFrames(kBaselineFrames);
    const std::vector<gw::Handle> live = game.enemies;
    // Both variants run the same frames, so the live enemies have walked as far in each.
    constexpr int kRounds = 100;
    for (int round = 0; round < kRounds; ++round) {
        game.enemies.clear();
        const int group = destroyed / kRounds;
        game.spawn(group, kLive + (round * group) % 9000);
        game.frame();
        game.destroyAll();
        game.frame();
    }
    game.enemies = live;
    const std::size_t pendingCalls = game.engine.scheduler().pending();
    for (int i = 0; i < 200; ++i) { game.frame(); game.wrap(); } // past every start delay
    double after = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.frame();
        after += seconds(Clock::now() - t0);
        state.PauseTiming();
        game.wrap();
        state.ResumeTiming();
    }
    after /= static_cast<double>(state.iterations());
    state.counters["ns_per_enemy"] = after * 1e9 / kLive;
    state.counters["ratio_to_fresh"] = after / fresh;
    state.counters["scheduler_pending_after_churn"] = static_cast<double>(pendingCalls);
    state.counters["scheduler_pending"] = static_cast<double>(game.engine.scheduler().pending());
    state.counters["live_objects"] = static_cast<double>(game.engine.scene().liveObjectCount());
}
BENCHMARK(BM_FrameAfterDestroyed)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace gwbench
