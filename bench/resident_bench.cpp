// 4c. Resident memory per enemy at 10,000: what a process grows by when N enemies of the game
// come to life (bodies, shapes, children, health bars, their contacts in the crowd), beside the
// growth of a bare Box2D world given the same boxes in the same rows. Each in a fresh process, so
// neither reuses pages the other freed.
#include "resident_bench.hpp"

#include "bare_sensor_world.hpp"
#include "child_process.hpp"
#include "game_bench_scene.hpp"

#include "platform/physics/box_shape2d.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace gwbench {

int residentPerEnemyChild(int n, bool bareBox2D) {
    GameBenchScene game(false);
    game.settle();
    long before = 0;
    if (bareBox2D) {
        const auto& box = *game.templates.front()->getComponent<gw::BoxShape2D>();
        BareSensorWorld bare;
        before = residentKb();
        for (int i = 0; i < n; ++i)
            bare.add(b2Vec2(GameBenchScene::startX(i), GameBenchScene::startY(i)), box.size().x / 2, box.size().y / 2,
                     GameBenchScene::speedOf(i));
        for (int i = 0; i < GameBenchScene::kSettleFrames; ++i) bare.frame(GameBenchScene::kFrame);
        std::printf("%ld %d\n", residentKb() - before, n);
        return 0;
    }
    before = residentKb();
    game.spawn(n);
    game.settle();
    std::printf("%ld %d\n", residentKb() - before, n);
    return 0;
}

namespace {

double growthPerEnemy(int n, const char* which, benchmark::State& state) {
    std::string out;
    long kb = 0;
    int enemies = 0;
    if (!runSelf({kResidentPerEnemyFlag, std::to_string(n), which}, out) ||
        std::sscanf(out.c_str(), "%ld %d", &kb, &enemies) != 2 || enemies != n) {
        state.SkipWithError("the resident-size child run failed");
        return 0;
    }
    return static_cast<double>(kb) / n;
}

void BM_ResidentPerEnemy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double ours = 0, bare = 0;
    for (auto _ : state) {
        ours = growthPerEnemy(n, "engine", state);
        bare = growthPerEnemy(n, "box2d", state);
    }
    state.counters["game_kib_per_enemy"] = ours;
    state.counters["box2d_kib_per_enemy"] = bare;
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_ResidentPerEnemy)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace gwbench
