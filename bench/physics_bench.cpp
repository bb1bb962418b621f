// Physics cost per enemy-like object per frame: the engine (scene objects, a walking component
// writing positions, Body2D + trigger BoxShape2D, contacts to hooks) against a bare b2World with
// the same bodies and sensor fixtures moved the same way. Enemies walk at different speeds in
// rows, so they overtake one another and trigger contacts begin and end all the time.
#include "platform/core/engine.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/physics/box_shape2d.hpp"

#include "bare_sensor_world.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kStep = 0.02f;
constexpr int kPerRow = 100;
constexpr float kWrapBelow = -60, kWrapBy = 240; // keeps the walkers near the origin

float startX(int i) { return static_cast<float>(i % kPerRow) * 1.5f; }
float startY(int i) { return static_cast<float>(i / kPerRow) * 2.5f; }
float speedOf(int i) { return 1.0f + static_cast<float>(i % 7) * 0.3f; }

/// Walks its object towards decreasing x by writing its position, and counts trigger contacts.
class BenchWalker final : public gw::Component {
    GW_COMPONENT(BenchWalker)
public:
    static void reflect(gw::TypeBuilder<BenchWalker>& t) { t.field("speed", &BenchWalker::speed); }
    void update() override {
        gw::Vec3 p = object().position();
        p.x -= speed * engine().time().deltaTime();
        if (p.x < kWrapBelow) p.x += kWrapBy;
        object().setPosition(p);
    }
    void onTriggerEnter(gw::SceneObject&) override { ++begins; }
    float speed = 1;
    static inline long begins = 0; // both sides count
};

} // namespace

GW_DEFINE_COMPONENT(BenchWalker)

namespace {

struct EngineScene {
    EngineScene(int n, float metresPerUnit) : engine(gw::Engine::Options{.seed = 3, .quietLog = true}) {
        engine.physics().setMetresPerUnit(metresPerUnit);
        gw::Scene& s = engine.scene();
        gw::SceneObject* enemy = s.createTemplate("Enemy");
        enemy->addComponent<gw::Body2D>()->setGravityScale(0);
        auto* box = enemy->addComponent<gw::BoxShape2D>();
        box->setSize({1, 2});
        box->setTrigger(true);
        enemy->addComponent<BenchWalker>();
        s.createTemplate("HealthAnchor", enemy);
        for (int i = 0; i < n; ++i) {
            gw::SceneObject* o = s.clone(*enemy, {startX(i), startY(i), 0});
            o->getComponent<BenchWalker>()->speed = speedOf(i);
        }
        for (int i = 0; i < 60; ++i) engine.runFrame(kFrame); // first-frame hooks out of the way
    }
    void frame() { engine.runFrame(kFrame); }
    gw::Engine engine;
};

/// The same walkers on Box2D alone: position written every frame, steps on the same fixed clock.
struct BareScene {
    BareScene(int n, float metresPerUnit) : world(kWrapBelow, kWrapBy, metresPerUnit) {
        for (int i = 0; i < n; ++i) world.add(b2Vec2(startX(i), startY(i)), 0.5f, 1.0f, speedOf(i));
        for (int i = 0; i < 60; ++i) frame();
    }
    void frame() { world.frame(kFrame); }
    gwbench::BareSensorWorld world;
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// A benchmark's second argument is world units per metre: the engine's own scale, or one.
const std::int64_t kEngineUnitsPerMetre = std::lround(1 / gwbench::BareSensorWorld::kEngineScale);
float scaleOf(const benchmark::State& state) { return 1.0f / static_cast<float>(state.range(1)); }

/// Frames timed by the walker benchmark: a fixed window from the first overtaking on, so every
/// size times the crowd while pairs begin and end (an adaptive count timed only the still crowd
/// at 10,000, whose first frames see no trigger begin).
constexpr int kTimedFrames = 120;
constexpr int kMaxFramesBeforeOvertaking = 600;

/// Both worlds frame by frame in one loop, so the ratio compares like with like. At the engine's
/// scale Box2D's fattened boxes (0.1 m) reach past neighbours 1.5 units apart; at one metre a
/// unit they do not, and Box2D's share of the frame is smaller.
void BM_EngineVsBareBox2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EngineScene ours(n, scaleOf(state));
    BareScene bare(n, scaleOf(state));
    // Untimed, in lockstep: until the walkers start overtaking one another.
    for (int i = 0; i < kMaxFramesBeforeOvertaking && bare.world.begins() == 0; ++i) {
        ours.frame();
        bare.frame();
    }
    double oursSeconds = 0, bareSeconds = 0;
    const long oursBegins = BenchWalker::begins, bareBegins = bare.world.begins();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ours.frame();
        const auto t1 = std::chrono::steady_clock::now();
        bare.frame();
        const auto t2 = std::chrono::steady_clock::now();
        oursSeconds += seconds(t1 - t0);
        bareSeconds += seconds(t2 - t1);
    }
    const double perObjectFrame = 1e9 / (static_cast<double>(state.iterations()) * n);
    state.counters["engine_ns_per_obj_frame"] = oursSeconds * perObjectFrame;
    state.counters["box2d_ns_per_obj_frame"] = bareSeconds * perObjectFrame;
    state.counters["ratio"] = oursSeconds / bareSeconds;
    // Trigger begins per frame in each world (the engine counts both sides of a pair).
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_begins_per_frame"] = static_cast<double>(BenchWalker::begins - oursBegins) / 2 / frames;
    state.counters["box2d_begins_per_frame"] = static_cast<double>(bare.world.begins() - bareBegins) / frames;
}
// Every size of the peer comparison (bench/peer-field.sh) at the engine's scale; two at one metre a unit.
BENCHMARK(BM_EngineVsBareBox2D)
    ->ArgsProduct({{100, 1000, 5000, 10000}, {kEngineUnitsPerMetre}})
    ->ArgsProduct({{1000, 10000}, {1}})
    ->ArgNames({"", "units_per_metre"})
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond);

/// The engine alone (for profiling).
void BM_EngineFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EngineScene ours(n, scaleOf(state));
    for (auto _ : state) ours.frame();
    state.counters["ns_per_obj_frame"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineFrame)
    ->ArgsProduct({{1000, 10000}, {kEngineUnitsPerMetre}})
    ->ArgNames({"", "units_per_metre"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
