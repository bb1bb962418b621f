// One frame of the engine core with N objects, each with a per-frame hook and a repeating
// scheduled call: the baseline cost per object that later work is held to.

#include "platform/core/engine.hpp"
#include "platform/core/type_builder.hpp"

#include <benchmark/benchmark.h>

namespace {

class BenchWalker final : public gw::Component {
    GW_COMPONENT(BenchWalker)
public:
    static void reflect(gw::TypeBuilder<BenchWalker>& t) {
        t.field("speed", &BenchWalker::speed).method("tick", &BenchWalker::tick);
    }
    void start() override { scheduleRepeating("tick", 0.1f, 0.1f); }
    void update() override {
        gw::Vec3 p = object().position();
        p.x -= speed * engine().time().deltaTime();
        object().setPosition(p);
    }
    void tick() { ++ticks; }
    float speed = 2;
    int ticks = 0;
};

} // namespace

GW_DEFINE_COMPONENT(BenchWalker)

static void BM_CoreFrame(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    gw::Engine::Options o;
    o.seed = 1;
    o.quietLog = true;
    gw::Engine engine(o);
    for (int i = 0; i < n; ++i) {
        gw::SceneObject* obj = engine.scene().createObject("walker");
        obj->setTag("Enemy");
        obj->setPosition({static_cast<float>(i), 0, 0});
        obj->addComponent<BenchWalker>();
    }
    engine.runFrame(1.0 / 60); // first-frame hooks out of the way
    for (auto _ : state) engine.runFrame(1.0 / 60);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CoreFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
