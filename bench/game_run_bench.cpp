// 2. The whole game headless: a seeded game to wave 30, and whole games to game over, simulated
// seconds per wall second.
// 4b. Peak resident size of a 60-wave headless game, measured in a fresh process of this binary
// (its own peak, not this process's).
#include "game_run_bench.hpp"

#include "child_process.hpp"

#include "game_bench_scene.hpp"

#include "game/AutoPlayer.hpp"
#include "flow/GameManager.hpp"
#include "platform/app/headless/input_script.hpp"
#include "platform/core/scene.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace game;

namespace gwbench {

// Checks before each frame that the manager still exists, that the wave is not reached and that
// the limit is not used up. A game already at `wave` runs no frame and returns 0. The count does
// not tell which condition ended the run, so callers that care read the wave from the manager
// afterwards.
long playToWave(GameBenchScene& game, int wave, long frameLimit, bool autoplay) {
    // The bot plays a warrior, the class that holds out longest (the scene's tuning table).
    game::AutoPlayer bot(classCharacter::Warrior);
    std::vector<gw::InputAction> actions;
    long frames = 0;
    while (GameManager::instance.exists() && GameManager::instance->wave < wave && frames < frameLimit) {
        if (autoplay) {
            // The list is reused between frames, so it is emptied first, or old input would be
            // applied again. Actions go in before frame() so that this frame already acts on them.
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

int peakResidentChild(int waves) {
    // Nobody plays, and the tomb stone holds out: every wave's enemies come, walk and go.
    GameBenchScene game(true, 7, {"/Managers/GameManager.GameManager.PlayerHealth=1000000"});
    // The loop stops as soon as the wave number reaches its target, so one more is asked for: with
    // 60 it runs until wave 61 begins, and the peak covers the whole of wave 60.
    const long frames = playToWave(game, waves + 1, kFrameLimit, false);
    // BM_PeakResident60Waves parses these three numbers by position, so their order and the spaces
    // between them must match its sscanf format.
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
        // The clock is already running here, so loading the scene counts towards the wall time of
        // this benchmark.
        GameBenchScene run(true, kAutoplaySeed);
        frames = playToWave(run, 30, kFrameLimit, true);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // This sums the engine's own game clock, while `simulated` below counts frames of 1/60 s.
        // The two rates differ wherever game time does not advance by a full frame.
        game += run.engine.time().gameTime();
        liveEnemies = run.engine.scene().findAllWithTag("Enemy").size();
        touching = run.engine.physics().touchingTriggerCount();
        if (GameManager::instance->wave < 30) state.SkipWithError("the game did not reach wave 30");
    }
    // `frames` holds the last iteration's count only, and multiplying it by the iterations relies
    // on the fixed seed giving equally long games. With 36000 frames and 3 iterations this is 600
    // s * 3 = 1800 s.
    const double simulated =
        static_cast<double>(frames) * GameBenchScene::kFrame * static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["game_s_per_wall_s"] = game / wall;
    state.counters["live_enemies_at_end"] = static_cast<double>(liveEnemies);
    state.counters["touching_pairs_at_end"] = static_cast<double>(touching);
}
BENCHMARK(BM_HeadlessGameToWave30)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

/// Whole games as `gravewatch sim --autoplay HERO --until-game-over` plays them: 1/60 s frames
/// from the start of the game scene to the frame the health reaches 0, seeds 1-5 for each hero.
void BM_WholeGamesToGameOver(benchmark::State& state) {
    constexpr classCharacter kHeroes[] = {classCharacter::Archer, classCharacter::Mage, classCharacter::Warrior};
    constexpr unsigned kSeeds = 5;
    double wall = 0, simulated = 0, slowest = 0;
    long frames = 0, unfinished = 0, waves = 0;
    for (auto _ : state) {
        for (const classCharacter hero : kHeroes) {
            for (unsigned seed = 1; seed <= kSeeds; ++seed) {
                GameBenchScene game(true, seed);
                game::AutoPlayer bot(hero);
                std::vector<gw::InputAction> actions;
                long frame = 0;
                // The clock starts after the scene and the bot are built, so only deciding,
                // applying input and running frames are timed.
                const auto t0 = std::chrono::steady_clock::now();
                for (; frame < kFrameLimit && GameManager::instance->PlayerHealth > 0; ++frame) {
                    actions.clear();
                    bot.decide(game.engine, frame, actions);
                    std::string problem;
                    for (const auto& a : actions) gw::applyInputAction(game.engine, a, problem);
                    game.frame();
                }
                const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                const double sim = static_cast<double>(frame) * GameBenchScene::kFrame;
                wall += s;
                simulated += sim;
                frames += frame;
                waves += GameManager::instance->wave;
                // 0 means that no game has been measured yet. Without that case std::min would
                // keep the initial 0 for good.
                slowest = slowest == 0 ? sim / s : std::min(slowest, sim / s);
                // Health left after the loop means the frame limit ended the game. One such game
                // marks the whole benchmark as failed, since its length would distort the
                // averages.
                if (GameManager::instance->PlayerHealth > 0) ++unfinished;
            }
        }
    }
    if (unfinished) state.SkipWithError("a game did not end within the frame limit");
    // One iteration plays 3 heroes * 5 seeds = 15 games, the divisor for the per-game averages
    // below.
    const double games = static_cast<double>(state.iterations()) * std::size(kHeroes) * kSeeds;
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["slowest_game_sim_s_per_wall_s"] = slowest;
    state.counters["frames_per_game"] = static_cast<double>(frames) / games;
    state.counters["waves_per_game"] = static_cast<double>(waves) / games;
}
BENCHMARK(BM_WholeGamesToGameOver)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PeakResident60Waves(benchmark::State& state) {
    long kb = -1, frames = 0, wave = 0;
    for (auto _ : state) {
        std::string out;
        // The game is played in a child because a peak never falls: in this process it would
        // include whatever earlier benchmarks used. A child that fails, or prints fewer than three
        // numbers, fails the benchmark before any counter is set.
        if (!runSelf({kPeakResidentFlag, "60"}, out) ||
            std::sscanf(out.c_str(), "%ld %ld %ld", &kb, &frames, &wave) != 3) {
            state.SkipWithError("the 60-wave child run failed");
            return;
        }
    }
    // The child reports KiB, so 204800 becomes 200.
    state.counters["peak_rss_MB"] = static_cast<double>(kb) / 1024.0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["wave_reached"] = static_cast<double>(wave);
}
// Real time is used because the work happens in the child while this process mostly waits, so its
// own CPU time would say little.
BENCHMARK(BM_PeakResident60Waves)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace gwbench
