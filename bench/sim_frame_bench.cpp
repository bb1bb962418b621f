// 1. The simulation frame of the game (hooks, scheduled calls, physics, contacts; no drawing) with
// N live enemies of the real templates, beside a bare Box2D world with the same bodies and shapes
// moved the same way, in one loop so the ratio compares like with like. And the same frame after
// 100,000 enemies have come and gone: a frame's cost must not depend on the game's past.
#include "bare_sensor_world.hpp"
#include "game_bench_scene.hpp"

#include "enemies/enemyAttribute.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/physics/box_shape2d.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdint>
#include <vector>

using namespace game;

namespace gwbench {
namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

using Placement = BareSensorWorld::Placement;

/// The scene's bodies and shapes on Box2D alone: every lone static box of the scene where it
/// stands, and each enemy's body and box where the engine's enemy stands.
void addSceneOf(GameBenchScene& game, BareSensorWorld& bare) {
    game.engine.scene().forEachObject([&](gw::SceneObject& o) {
        const auto* box = o.getComponent<gw::BoxShape2D>();
        if (!box || !o.activeInHierarchy() || o.tag() == "Enemy" || o.getComponent<gw::Body2D>()) return;
        const gw::Vec3 p = o.position();
        bare.addStatic(b2Vec2(p.x + box->offset().x, p.y + box->offset().y), box->size().x / 2, box->size().y / 2,
                       box->isTrigger());
    });
    for (std::size_t i = 0; i < game.enemyCount(); ++i) {
        const gw::SceneObject& e = *game.liveEnemy(i);
        const auto& box = *e.getComponent<gw::BoxShape2D>();
        const gw::Vec3 p = e.position();
        bare.addEnemy(b2Vec2(p.x, p.y), b2Vec2(box.size().x / 2, box.size().y / 2),
                      b2Vec2(box.offset().x, box.offset().y));
    }
}

/// Where the engine's enemies stand now, how fast their bodies move, and which are gone.
void placementsOf(const GameBenchScene& game, std::vector<Placement>& out) {
    out.resize(game.enemyCount());
    for (std::size_t i = 0; i < game.enemyCount(); ++i) {
        const gw::SceneObject* e = game.liveEnemy(i);
        out[i].live = e != nullptr;
        if (!e) continue;
        const gw::Vec3 p = e->position();
        const gw::Vec2 v = e->getComponent<gw::Body2D>()->velocity();
        out[i].at = b2Vec2(p.x, p.y);
        out[i].velocity = b2Vec2(v.x, v.y);
    }
}

/// The game and its bare Box2D mirror frame by frame: the bare world is built with the game and
/// runs in lockstep from the first frame, so both worlds have the same history (a Box2D world
/// freshly filled keeps its contacts in memory order and steps up to three times as fast as one
/// that has seen pairs come and go).
struct Lockstep {
    explicit Lockstep(int n) : game(false) {
        game.spawn(n);
        addSceneOf(game, bare);
        placementsOf(game, placements);
    }
    /// One frame of each: the bare world gets the placements the game's steps start from (the
    /// previous frame's, wrapped) and steps exactly as often as the game's world did.
    void frame() {
        const std::uint64_t stepsBefore = game.engine.physics().stepCount();
        const auto t0 = Clock::now();
        game.frame();
        const auto t1 = Clock::now();
        bare.place(placements);
        bare.steps(static_cast<int>(game.engine.physics().stepCount() - stepsBefore));
        const auto t2 = Clock::now();
        oursSeconds += seconds(t1 - t0);
        bareSeconds += seconds(t2 - t1);
    }
    /// Between timed frames: the walkers wrapped, the placements read.
    void between() {
        game.wrap();
        placementsOf(game, placements);
    }
    void untimedFrames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
            between();
        }
        oursSeconds = bareSeconds = 0;
    }
    /// Clones `count` more enemies (index `first` on) into both worlds.
    void spawn(int count, int first) {
        const std::size_t from = game.enemyCount();
        game.spawn(count, first);
        for (std::size_t i = from; i < game.enemyCount(); ++i) {
            const gw::SceneObject& e = *game.liveEnemy(i);
            const auto& box = *e.getComponent<gw::BoxShape2D>();
            const gw::Vec3 p = e.position();
            bare.addEnemy(b2Vec2(p.x, p.y), b2Vec2(box.size().x / 2, box.size().y / 2),
                          b2Vec2(box.offset().x, box.offset().y));
        }
        placementsOf(game, placements);
    }
    void timed(benchmark::State& state, int n) {
        const long bareBegins = bare.begins();
        for (auto _ : state) {
            frame();
            state.PauseTiming();
            between();
            state.ResumeTiming();
        }
        const double perEnemyFrame = 1e9 / (static_cast<double>(state.iterations()) * n);
        state.counters["game_ns_per_enemy"] = oursSeconds * perEnemyFrame;
        state.counters["box2d_ns_per_enemy"] = bareSeconds * perEnemyFrame;
        state.counters["ratio"] = oursSeconds / bareSeconds;
        state.counters["box2d_begins_per_frame"] =
            static_cast<double>(bare.begins() - bareBegins) / static_cast<double>(state.iterations());
        state.counters["game_contacts"] = static_cast<double>(game.engine.physics().contactCount());
        state.counters["box2d_contacts"] = static_cast<double>(bare.contactCount());
        state.counters["live_objects"] = static_cast<double>(game.engine.scene().liveObjectCount());
    }

    GameBenchScene game;
    BareSensorWorld bare;
    std::vector<Placement> placements;
    double oursSeconds = 0, bareSeconds = 0;
};

void BM_SimFrameVsBareBox2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Lockstep both(n);
    both.untimedFrames(GameBenchScene::kSettleFrames);
    both.timed(state, n);
}
BENCHMARK(BM_SimFrameVsBareBox2D)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Fixed frames at 10,000: one set-up (the lockstep settle takes a minute), and 30 frames are 25
// steps, enough for a steady figure.
BENCHMARK(BM_SimFrameVsBareBox2D)->Arg(10000)->Iterations(30)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// The frame in an aged world, as a long game leaves it: before timing, a tenth of the enemies
/// at a time were killed (their bodies drop, they are removed a second later) and as many new
/// ones cloned in their rows, ten times over, while the walkers overtook one another and the
/// lowest rows fell into the grave. Pairs have come and gone by the hundred thousand, in both
/// worlds alike.
void BM_AgedWorldVsBareBox2D(benchmark::State& state) {
    constexpr int kRounds = 10, kFramesPerRound = 10, kRemovalFrames = 90;
    const int n = static_cast<int>(state.range(0));
    Lockstep both(n);
    both.untimedFrames(GameBenchScene::kSettleFrames);
    const int group = n / kRounds;
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t i = static_cast<std::size_t>(round * group); i < static_cast<std::size_t>((round + 1) * group);
             ++i)
            if (gw::SceneObject* e = both.game.liveEnemy(i)) e->getComponent<enemyAttribute>()->Health = 0;
        both.spawn(group, round * group);
        both.untimedFrames(kFramesPerRound);
    }
    both.untimedFrames(kRemovalFrames); // the last ones killed are gone, the last cloned walk
    std::size_t live = 0;
    for (std::size_t i = 0; i < both.game.enemyCount(); ++i) live += both.game.liveEnemy(i) != nullptr;
    both.timed(state, static_cast<int>(live));
    state.counters["live_enemies"] = static_cast<double>(live);
}
BENCHMARK(BM_AgedWorldVsBareBox2D)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AgedWorldVsBareBox2D)->Arg(10000)->Iterations(30)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    for (int i = 0; i < 200; ++i) {
        game.frame();
        game.wrap();
    } // past every start delay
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
