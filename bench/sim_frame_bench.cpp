// 1. The simulation frame of the game (hooks, scheduled calls, physics, contacts; no drawing) with
// N live enemies of the real templates, beside a bare Box2D world with the same bodies and shapes
// moved the same way, in one loop so the ratio compares like with like. And the same frame after
// 100,000 enemies have come and gone: a frame's cost must not depend on the game's past.
#include "bare_sensor_world.hpp"
#include "game_bench_scene.hpp"

#include "platform/core/scene.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/physics/box_shape2d.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <vector>

namespace gwbench {
namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// The scene's bodies and shapes on Box2D alone: every static box of the scene where it stands,
/// and each enemy's box where the engine's enemy stands.
void addSceneOf(GameBenchScene& game, BareSensorWorld& bare) {
    game.engine.scene().forEachObject([&](gw::SceneObject& o) {
        const auto* box = o.getComponent<gw::BoxShape2D>();
        if (!box || !o.activeInHierarchy() || o.tag() == "Enemy" || o.getComponent<gw::Body2D>()) return;
        const gw::Vec3 p = o.position();
        bare.addStatic(b2Vec2(p.x + box->offset().x, p.y + box->offset().y), box->size().x / 2, box->size().y / 2,
                       box->isTrigger());
    });
    for (std::size_t i = 0; i < game.enemyCount(); ++i) {
        const gw::SceneObject& e = game.enemy(i);
        const auto* box = e.getComponent<gw::BoxShape2D>();
        const gw::Vec2 half = box ? gw::Vec2{box->size().x / 2, box->size().y / 2} : gw::Vec2{0.5f, 1.0f};
        const gw::Vec3 p = e.position();
        bare.add(b2Vec2(p.x, p.y), half.x, half.y, GameBenchScene::speedOf(static_cast<int>(i)));
    }
}

/// Where the engine's enemies stand now.
void positionsOf(const GameBenchScene& game, std::vector<b2Vec2>& out) {
    out.resize(game.enemyCount());
    for (std::size_t i = 0; i < game.enemyCount(); ++i) {
        const gw::Vec3 p = game.enemy(i).position();
        out[i] = b2Vec2(p.x, p.y);
    }
}

void BM_SimFrameVsBareBox2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GameBenchScene game(false);
    game.spawn(n);
    game.settle();
    BareSensorWorld bare(GameBenchScene::kWrapBelow, GameBenchScene::kWrapBy);
    addSceneOf(game, bare);
    std::vector<b2Vec2> positions;
    positionsOf(game, positions);
    for (int i = 0; i < 60; ++i) bare.frameAt(positions, GameBenchScene::kFrame);
    double oursSeconds = 0, bareSeconds = 0;
    const long bareBegins = bare.begins();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.frame();
        const auto t1 = Clock::now();
        state.PauseTiming();
        positionsOf(game, positions); // the bare world moves exactly as the game's enemies did
        state.ResumeTiming();
        const auto t2 = Clock::now();
        bare.frameAt(positions, GameBenchScene::kFrame);
        const auto t3 = Clock::now();
        oursSeconds += seconds(t1 - t0);
        bareSeconds += seconds(t3 - t2);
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
