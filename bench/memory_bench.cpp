// 4a. Heap bytes per live enemy (every allocator; operator new's live blocks alone, which is the
// engine's and game's own share without Box2D's), and heap allocations per frame in steady state:
// none is the rule for a running frame.
#include "alloc_counter.hpp"
#include "game_bench_scene.hpp"

#include "platform/core/scene.hpp"

#include <benchmark/benchmark.h>

namespace gwbench {
namespace {

void BM_BytesPerEnemy(benchmark::State& state) {
    constexpr int kEnemies = 1000;
    double heapPer = 0, newPer = 0, ownPer = 0, objectsPer = 0, blocksPer = 0;
    for (auto _ : state) {
        GameBenchScene game(false);
        game.settle();
        const std::size_t heap0 = heapInUse();
        const std::size_t own0 = newBytesInUse();
        const std::size_t blocks0 = newBlocksInUse();
        const AllocCount a0 = allocationsSoFar();
        const std::size_t objects0 = game.engine.scene().liveObjectCount();
        game.spawn(kEnemies);
        game.settle(); // first frames: the health bars are made, the start delays run out
        const AllocCount a1 = allocationsSoFar();
        heapPer = static_cast<double>(heapInUse() - heap0) / kEnemies;
        ownPer = (static_cast<double>(newBytesInUse()) - static_cast<double>(own0)) / kEnemies;
        blocksPer = (static_cast<double>(newBlocksInUse()) - static_cast<double>(blocks0)) / kEnemies;
        newPer = static_cast<double>(a1.bytes - a0.bytes) / kEnemies;
        objectsPer = static_cast<double>(game.engine.scene().liveObjectCount() - objects0) / kEnemies;
    }
    state.counters["heap_bytes_per_enemy"] = heapPer;
    state.counters["new_bytes_per_enemy"] = newPer; // asked for, freed or not
    state.counters["own_heap_bytes_per_enemy"] = ownPer;
    state.counters["objects_per_enemy"] = objectsPer;
    // Each live block also costs the allocator its header: the own share as the heap pays for it.
    state.counters["own_blocks_per_enemy"] = blocksPer;
    state.counters["own_heap_bytes_with_headers_per_enemy"] = ownPer + blocksPer * kMallocHeaderBytes;
}
BENCHMARK(BM_BytesPerEnemy)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Allocations in frames that create nothing: N enemies walking and touching, some of them falling
/// into the open grave and destroyed. Frames in which the waves clone enemies are left out.
void BM_AllocationsPerFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GameBenchScene game(false);
    game.spawn(n);
    game.settle();
    std::size_t calls = 0, frames = 0, destroyed = 0;
    for (auto _ : state) {
        const gw::Scene& scene = game.engine.scene();
        const std::uint64_t created = scene.createdCount();
        const std::size_t live = scene.liveObjectCount();
        const AllocCount a0 = allocationsSoFar();
        game.frame();
        const std::size_t c = allocationsSoFar().calls - a0.calls;
        if (game.engine.scene().createdCount() == created) {
            calls += c;
            ++frames;
            destroyed += live - game.engine.scene().liveObjectCount();
        }
        game.wrap();
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(calls) / static_cast<double>(frames) : 0.0;
    state.counters["frames_counted"] = static_cast<double>(frames);
    state.counters["objects_destroyed"] = static_cast<double>(destroyed);
}
BENCHMARK(BM_AllocationsPerFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// The game with its waves: allocations per frame on average and in frames that create nothing.
void BM_AllocationsPerGameFrame(benchmark::State& state) {
    GameBenchScene game(true);
    std::size_t calls = 0, frames = 0, quietFrames = 0, quietCalls = 0;
    for (auto _ : state) {
        const std::size_t objects = game.engine.scene().liveObjectCount();
        const AllocCount a0 = allocationsSoFar();
        game.frame();
        const std::size_t c = allocationsSoFar().calls - a0.calls;
        calls += c;
        ++frames;
        if (game.engine.scene().liveObjectCount() == objects) {
            ++quietFrames;
            quietCalls += c;
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(calls) / static_cast<double>(frames);
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietCalls) / static_cast<double>(quietFrames) : 0.0;
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
}
BENCHMARK(BM_AllocationsPerGameFrame)->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gwbench
