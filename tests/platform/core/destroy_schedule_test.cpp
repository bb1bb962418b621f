// Destruction at the end of the frame, and scheduled calls and routines on scaled game time.
#include "test_components.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using gwtest::Recorder;

namespace {

// Schedules and routines for the tests below.
class Timed final : public gw::Component {
    GW_COMPONENT(Timed)
public:
    static void reflect(gw::TypeBuilder<Timed>& t) {
        t.method("tick", &Timed::tick).method("mark", &Timed::mark).method("destroySelf", &Timed::destroySelf);
    }
    void tick() { ticks.push_back(engine().time().gameTime()); }
    void mark() { marks.push_back(engine().time().frameCount()); }
    void destroySelf() { scene().destroy(object()); }
    gw::Routine waitReal(double seconds) {
        const double end = engine().time().realtimeSinceStartup() + seconds;
        ++routineSteps;
        while (engine().time().realtimeSinceStartup() < end) {
            co_yield 0;
            ++routineSteps;
        }
        finishedAt = engine().time().realtimeSinceStartup();
    }
    std::vector<double> ticks;
    std::vector<long> marks;
    int routineSteps = 0;
    double finishedAt = -1;
};

} // namespace

GW_DEFINE_COMPONENT(Timed)

namespace {

constexpr double kFrame = 0.125; // large, exactly representable frames keep the arithmetic exact

gw::Engine::Options opts() { return gwtest::quietOptions(); }

TEST(Destroy, TakesEffectAtEndOfFrameWithChildrenAndCancelsCalls) {
    gw::Engine engine(opts());
    engine.time().setMaxFrameTime(1.0f);
    gw::Scene& s = engine.scene();
    gw::SceneObject* parent = s.createObject("P");
    gw::SceneObject* child = s.createObject("C", parent);
    auto* t = child->addComponent<Timed>();
    t->scheduleCall("tick", 0.25f);
    gw::Ref<gw::SceneObject> parentRef(parent), childRef(child);
    gw::Ref<Timed> timedRef(t);

    s.destroy(*parent);
    EXPECT_TRUE(parentRef.exists());
    EXPECT_TRUE(childRef.exists());
    EXPECT_TRUE(parent->destroyPending());
    engine.runFrame(kFrame);
    EXPECT_FALSE(parentRef.exists());
    EXPECT_FALSE(childRef.exists());
    EXPECT_FALSE(timedRef.exists());
    for (int i = 0; i < 5; ++i) engine.runFrame(kFrame); // the pending tick must not run
    EXPECT_EQ(s.liveObjectCount(), 0u);
}

TEST(Destroy, AReferenceToSomethingGoneStaysGoneWhenItsSlotIsTakenAgain) {
    // Handles are made when first asked for, so slots are reused in another order than objects
    // are made: a reused slot must not bring an old reference back to life.
    gw::Engine engine(opts());
    gw::Scene& s = engine.scene();
    gw::SceneObject* gone = s.createObject("Gone");
    auto* goneTimed = gone->addComponent<Timed>();
    gw::Ref<gw::SceneObject> goneRef(gone);
    gw::Ref<Timed> goneTimedRef(goneTimed);
    gw::SceneObject* quiet = s.createObject("Quiet"); // never named: no handle while it lives
    quiet->addComponent<Timed>();
    s.destroy(*gone);
    s.destroy(*quiet);
    engine.runFrame(kFrame);
    gw::SceneObject* next = s.createObject("Next");
    auto* nextTimed = next->addComponent<Timed>();
    gw::Ref<Timed> nextTimedRef(nextTimed);
    gw::Ref<gw::SceneObject> nextRef(next);
    EXPECT_FALSE(goneRef.exists());
    EXPECT_FALSE(goneTimedRef.exists());
    EXPECT_EQ(nextRef.get(), next);
    EXPECT_EQ(nextTimedRef.get(), nextTimed);
    EXPECT_EQ(next->handle(), nextRef.handle()); // asked again: the same handle
}

TEST(Destroy, ObjectStillGetsItsCallsAndHooksInTheFrameItIsDestroyed) {
    gw::Engine engine(opts());
    gw::Scene& s = engine.scene();
    auto* r = s.createObject("R")->addComponent<Recorder>();
    r->label = "r";
    engine.runFrame(kFrame);
    gwtest::hookLog().clear();
    s.destroy(r->object());
    engine.runFrame(kFrame);
    EXPECT_EQ(gwtest::hookLog(), (std::vector<std::string>{"r:update"}));
}

TEST(Schedule, OnceRepeatingAndTwoPendingOfOneName) {
    gw::Engine engine(opts());
    engine.time().setMaxFrameTime(1.0f);
    auto* t = engine.scene().createObject("T")->addComponent<Timed>();
    t->scheduleCall("tick", 0.3f);
    t->scheduleCall("tick", 0.3f); // a second pending call of the same name runs too
    t->scheduleRepeating("tick", 0.5f, 0.25f);
    for (int i = 0; i < 9; ++i) engine.runFrame(kFrame); // 1.125 s of game time
    // Due order; each runs on the first frame at or after its due time.
    EXPECT_EQ(t->ticks, (std::vector<double>{0.375, 0.375, 0.5, 0.75, 1.0}));
}

TEST(Schedule, ARepeatingCallCatchesUpALongFrameButATinyPeriodCannotRunAway) {
    const struct {
        float period;
        std::size_t perFrame; // runs in each 0.125 s frame
    } cases[] = {
        {0.125f, 1},
        {0.03125f, 4}, // catch-up after a long frame is kept
        {1e-7f, 8},    // a period set far too short: bounded, not thousands a frame
        {1e-30f, 8},   // so short that due + period == due
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        gw::Engine engine(opts());
        engine.time().setMaxFrameTime(1.0f);
        auto* t = engine.scene().createObject("T")->addComponent<Timed>();
        t->scheduleRepeating("tick", c.period, c.period);
        t->scheduleCall("mark", 0.2f); // due behind the backlog: still runs in its frame
        std::size_t before = 0;
        for (int frame = 1; frame <= 4; ++frame) {
            engine.runFrame(kFrame);
            EXPECT_EQ(t->ticks.size() - before, c.perFrame) << "frame " << frame;
            before = t->ticks.size();
        }
        EXPECT_EQ(t->marks, (std::vector<long>{2}));
        EXPECT_LT(engine.scheduler().pending(), 4u);
    }
}

TEST(Schedule, FrozenWhileTimeScaleIsZero) {
    gw::Engine engine(opts());
    engine.time().setMaxFrameTime(1.0f);
    auto* t = engine.scene().createObject("T")->addComponent<Timed>();
    t->scheduleRepeating("tick", 0.25f, 0.25f);
    engine.time().setTimeScale(0);
    for (int i = 0; i < 20; ++i) engine.runFrame(kFrame);
    EXPECT_TRUE(t->ticks.empty());
    EXPECT_EQ(engine.time().deltaTime(), 0.0f);
    engine.time().setTimeScale(1);
    for (int i = 0; i < 4; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(t->ticks.size(), 2u);
}

TEST(Schedule, CallsOfDestroyedComponentsDoNotPileUp) {
    gw::Engine engine(opts());
    engine.time().setMaxFrameTime(1.0f);
    auto* keeper = engine.scene().createObject("Keeper")->addComponent<Timed>();
    keeper->scheduleRepeating("tick", 0.25f, 0.25f);
    keeper->scheduleCall("tick", 0.3f);
    // A thousand components whose calls lie far in the future go, while time is frozen too.
    for (int round = 0; round < 10; ++round) {
        engine.time().setTimeScale(round % 2 ? 0.0f : 1.0f);
        for (int i = 0; i < 100; ++i) {
            auto* t = engine.scene().createObject("Gone")->addComponent<Timed>();
            t->scheduleCall("tick", 1000.0f);
            t->scheduleRepeating("tick", 500.0f, 500.0f);
            engine.scene().destroy(t->object());
        }
        engine.runFrame(kFrame);
    }
    EXPECT_LT(engine.scheduler().pending(), 300u);
    // The live component's calls are untouched, still in due order.
    keeper->ticks.clear();
    engine.time().setTimeScale(1);
    for (int i = 0; i < 4; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(keeper->ticks, (std::vector<double>{0.75, 1.0}));
}

TEST(Schedule, CallsLeftAfterACrowdsCallsRanKeepTheirOrder) {
    // A crowd of one-off calls runs in the first frame; the heap gives its room back with the
    // later calls (ties among them included) still pending, and they run as scheduled.
    gw::Engine engine(opts());
    engine.time().setMaxFrameTime(1.0f);
    std::vector<Timed*> crowd;
    for (int i = 0; i < 2000; ++i) {
        crowd.push_back(engine.scene().createObject("C")->addComponent<Timed>());
        crowd.back()->scheduleCall("tick", 0.1f);
    }
    std::vector<int> order;
    const float later[] = {0.75f, 0.25f, 0.5f, 0.25f, 0.75f};
    for (int i = 0; i < 5; ++i) crowd[static_cast<std::size_t>(i) * 100]->scheduleCall("mark", later[i]);
    engine.runFrame(kFrame);
    EXPECT_EQ(engine.scheduler().pending(), 5u);
    for (auto* c : crowd) c->ticks.clear();
    for (int frame = 0; frame < 6; ++frame) {
        engine.runFrame(kFrame);
        for (int i = 0; i < 5; ++i)
            if (crowd[static_cast<std::size_t>(i) * 100]->marks.size() == 1 &&
                std::find(order.begin(), order.end(), i) == order.end())
                order.push_back(i);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 0, 4}));
    EXPECT_EQ(crowd[100]->marks, crowd[300]->marks); // the tie ran in one frame
}

TEST(Schedule, UnknownNameIsAContractViolation) {
    gw::Engine engine(opts());
    auto* t = engine.scene().createObject("T")->addComponent<Timed>();
    ::setenv("GW_CONTRACT_THROWS", "1", 1);
    EXPECT_THROW(t->scheduleCall("noSuchMethod", 1), gw::ContractViolation);
    ::unsetenv("GW_CONTRACT_THROWS");
}

TEST(Routine, MeasuresRealTimeWhileFrozenAndDiesWithItsComponent) {
    gw::Engine engine(opts());
    auto* t = engine.scene().createObject("T")->addComponent<Timed>();
    engine.time().setTimeScale(0);
    t->startRoutine(t->waitReal(1.0));
    EXPECT_EQ(t->routineSteps, 1); // ran up to its first wait inside the call
    int frames = 0;
    while (t->finishedAt < 0 && frames < 100) {
        engine.runFrame(1.0 / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 60);
    EXPECT_GE(t->finishedAt, 1.0 - 1e-9);

    auto* u = engine.scene().createObject("U")->addComponent<Timed>();
    u->startRoutine(u->waitReal(10.0));
    gw::Ref<Timed> gone(u); // taken while u is alive: after the frame u is freed memory
    engine.scene().destroy(u->object());
    engine.runFrame(1.0 / 60); // the routine steps once more in the frame of the destroy
    EXPECT_FALSE(gone.exists());
    for (int i = 0; i < 5; ++i) engine.runFrame(1.0 / 60); // and never after: no crash, no step
}

TEST(Time, FrameDeltaIsScaledAndCapped) {
    gw::Engine engine(opts());
    engine.time().setTimeScale(0.5f);
    engine.runFrame(0.04);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.02f);
    engine.time().setTimeScale(1);
    engine.runFrame(5.0); // a stall
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), engine.time().maxFrameTime());
    EXPECT_NEAR(engine.time().realtimeSinceStartup(), 5.04, 1e-9);
}

} // namespace
