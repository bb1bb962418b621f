// 3. Loading the game scene, and cloning an enemy template (creation hooks included).
#include "game_bench_scene.hpp"

#include <benchmark/benchmark.h>

namespace gwbench {
namespace {

void BM_SceneLoad(benchmark::State& state) {
    GameBenchScene game(true);
    for (auto _ : state) {
        if (!game.engine.loadSceneFile(gameScenePath(), 1)) state.SkipWithError("the game scene did not load");
    }
    state.counters["objects"] = static_cast<double>(game.engine.scene().liveObjectCount());
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

void BM_CloneEnemy(benchmark::State& state) {
    // Caps how many clones pile up: after the 1000th, the batch is cleared, so the scene's size
    // stays bounded however many iterations run.
    constexpr int kBatch = 1000;
    GameBenchScene game(false);
    // Held by reference across batches, so destroyAll must leave the templates alive.
    const gw::SceneObject& t = *game.templates.front();
    int made = 0;
    for (auto _ : state) {
        game.enemies.push_back(
            game.engine.scene().clone(t, {GameBenchScene::startX(made), GameBenchScene::startY(made), 0})->handle());
        if (++made == kBatch) {
            // Teardown and the frame after it run off the clock, leaving the timing to cloning and
            // storing handles. With made back at 0, clone 1001 starts where clone 1 did.
            state.PauseTiming();
            game.destroyAll();
            game.frame();
            made = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CloneEnemy)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gwbench
