// Trigger contacts: begin / continue every step / end, delivered after the step to both sides,
// ended for the partner when one side is destroyed or hidden, and safe to act on in the hooks.
#include "physics_probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using gw::BodyType;
using gwtest::ContactProbe;
using gwtest::PhysicsScene;
using Strings = std::vector<std::string>;

namespace {

struct PairCase {
    const char* label;
    std::optional<BodyType> a, b;
    bool triggerA, triggerB;
};

class TriggerPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(TriggerPair, BeginAndStayOnFirstStepStayWhileTouchingEndOnce) {
    const PairCase& c = GetParam();
    PhysicsScene w;
    gw::SceneObject* a = w.box("A", {0, 0, 0}, {1, 1}, c.triggerA, c.a);
    gw::SceneObject* b = w.box("B", {5, 0, 0}, {1, 1}, c.triggerB, c.b);
    ContactProbe* pa = w.probe(a);
    ContactProbe* pb = w.probe(b);
    w.step();
    EXPECT_EQ(pa->log, Strings{});

    b->setPosition({0.5f, 0.2f, 0});
    w.step();
    EXPECT_EQ(pa->log, (Strings{"enter:B", "stay:B"}));
    EXPECT_EQ(pb->log, (Strings{"enter:A", "stay:A"}));
    w.step(3);
    EXPECT_EQ(pa->enters, 1);
    EXPECT_EQ(pa->stays, 4);
    EXPECT_EQ(w.engine.physics().touchingTriggerCount(), 1u);

    b->setPosition({5, 0, 0});
    w.step();
    EXPECT_EQ(pa->stays, 4);
    EXPECT_EQ(pa->exits, 1);
    EXPECT_EQ(pb->exits, 1);
    EXPECT_EQ(pb->log.back(), "exit:A");
    w.step(2);
    EXPECT_EQ(pa->enters + pa->stays + pa->exits, 6);
    EXPECT_TRUE(w.engine.failures().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, TriggerPair,
    ::testing::Values(PairCase{"dynamicSensors", BodyType::Dynamic, BodyType::Dynamic, true, true},
                      PairCase{"sensorAndSolid", BodyType::Dynamic, BodyType::Dynamic, true, false},
                      PairCase{"bodyAndLoneShape", BodyType::Dynamic, std::nullopt, true, true},
                      PairCase{"kinematicAndDynamic", BodyType::Kinematic, BodyType::Dynamic, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Contacts, SolidPairsCollideWithoutTriggerHooks) {
    PhysicsScene w;
    gw::SceneObject* a = w.box("A", {0, 0, 0}, {1, 1}, false);
    gw::SceneObject* b = w.box("B", {0.9f, 0, 0}, {1, 1}, false);
    ContactProbe* pa = w.probe(a);
    w.step(5);
    EXPECT_EQ(pa->log, Strings{});
    EXPECT_GT(b->position().x - a->position().x, 0.9f); // pushed apart
}

/// Trigger A on a body and trigger B without one (a static body of its own), touching after
/// one step; B's hooks are mirrored so they can be read after B is deleted.
class TouchingPair : public ::testing::Test {
protected:
    void SetUp() override {
        a = w.box("A", {0, 0, 0}, {1, 1}, true);
        b = w.box("B", {0.5f, 0, 0}, {1, 1}, true, std::nullopt);
        pa = w.probe(a);
        w.probe(b)->mirror = &bLog;
        w.step();
    }
    PhysicsScene w;
    gw::SceneObject* a = nullptr;
    gw::SceneObject* b = nullptr;
    ContactProbe* pa = nullptr;
    Strings bLog;
};

TEST_F(TouchingPair, DestroyedSideEndsForPartnerAtEndOfFrameAndStillTouchesUntilThen) {
    w.scene.destroy(*b);
    w.step(); // the step still sees B; its deletion at the end of the frame ends the contact
    EXPECT_EQ(pa->log, (Strings{"enter:B", "stay:B", "stay:B", "exit:B"}));
    EXPECT_EQ(bLog, (Strings{"enter:A", "stay:A", "stay:A"}));
    EXPECT_EQ(w.engine.physics().bodyCount(), 1u);
    w.step(2);
    EXPECT_EQ(pa->log.size(), 4u);
}

TEST_F(TouchingPair, HiddenSideEndsForPartnerOnlyAndBeginsAgainWhenShown) {
    b->setActive(false);
    w.step();
    EXPECT_EQ(pa->log, (Strings{"enter:B", "stay:B", "exit:B"}));
    EXPECT_EQ(bLog, (Strings{"enter:A", "stay:A"}));
    b->setActive(true);
    w.step();
    EXPECT_EQ(pa->enters, 2);
    EXPECT_EQ(bLog, (Strings{"enter:A", "stay:A", "enter:A", "stay:A"}));
}

TEST_F(TouchingPair, HiddenThenDestroyedBeforeTheNextStepStillEndsForPartner) {
    b->setActive(false);
    w.scene.destroy(*b);
    w.engine.runFrame(0.001); // no physics step: B is gone before the next dispatch
    EXPECT_EQ(pa->log, (Strings{"enter:B", "stay:B", "exit:B"}));
}

TEST_F(TouchingPair, HiddenAndShownBetweenStepsEndsBeforeTheNewBegin) {
    b->setActive(false);
    b->setActive(true);
    w.step();
    EXPECT_EQ(pa->log, (Strings{"enter:B", "stay:B", "exit:B", "enter:B", "stay:B"}));
}

TEST(Contacts, InactiveObjectsGetAndGiveNoContacts) {
    PhysicsScene w;
    gw::SceneObject* parent = w.scene.createObject("Parent");
    parent->setActive(false);
    gw::SceneObject* hidden = w.box("Hidden", {0, 0, 0}, {1, 1}, true, BodyType::Dynamic, 0, parent);
    gw::SceneObject* a = w.box("A", {0.2f, 0, 0}, {1, 1}, true);
    ContactProbe* ph = w.probe(hidden);
    ContactProbe* pa = w.probe(a);
    w.step(3);
    EXPECT_EQ(ph->log, Strings{});
    EXPECT_EQ(pa->log, Strings{});
    EXPECT_EQ(w.engine.physics().bodyCount(), 1u);
}

// The continue hook reaches the one object that declares it from every partner each step,
// whether its shapes share its body or each stand alone on a static body of its own; pairs of
// objects that declare nothing call nothing, and the touching count includes them all.
TEST(Contacts, StayReachesTheDeclaringObjectFromEveryPartner) {
    for (const bool loneShapes : {false, true}) {
        PhysicsScene w;
        gw::SceneObject* p = nullptr;
        if (loneShapes) {
            p = w.scene.createObject("P");
            for (const float x : {-1.0f, 1.0f}) {
                auto* s = p->addComponent<gw::BoxShape2D>();
                s->setTrigger(true);
                s->setOffset({x, 0});
            }
        } else {
            p = w.box("P", {0, 0, 0}, {3, 1}, true);
        }
        ContactProbe* probe = w.probe(p);
        w.box("A", {-1, 0, 0}, {0.5f, 0.5f}, true);
        w.box("B", {1, 0, 0}, {0.5f, 0.5f}, true);
        w.box("C", {20, 0, 0}, {1, 1}, true);
        w.box("D", {20.5f, 0, 0}, {1, 1}, true);
        w.step(3);
        Strings stays;
        for (const std::string& e : probe->log)
            if (e.rfind("stay:", 0) == 0) stays.push_back(e);
        std::sort(stays.begin(), stays.end());
        EXPECT_EQ(stays, (Strings{"stay:A", "stay:A", "stay:A", "stay:B", "stay:B", "stay:B"}))
            << (loneShapes ? "lone shapes" : "one body");
        EXPECT_EQ(probe->enters, 2);
        EXPECT_EQ(w.engine.physics().touchingTriggerCount(), 3u);
    }
}

// A crowd whose pairs all begin in one step, then a long quiet spell, then all end and begin
// again: every contact is delivered however the queues grew and gave their room back.
TEST(Contacts, BurstsOfContactsAreAllDeliveredAcrossQuietSpells) {
    constexpr int kCrowd = 1100, kQuietSteps = 80;
    PhysicsScene w;
    ContactProbe* zone = w.probe(w.box("Zone", {0, 0, 0}, {2, 2}, true, std::nullopt));
    std::vector<gw::SceneObject*> crowd;
    for (int i = 0; i < kCrowd; ++i) {
        crowd.push_back(w.box("C", {0, 0, 0}, {0.5f, 0.5f}, true));
        crowd.back()->getComponent<gw::BoxShape2D>()->setFilter(2, 1); // touches the zone, not one another
    }
    w.step(kQuietSteps);
    EXPECT_EQ(zone->enters, kCrowd);
    EXPECT_EQ(zone->stays, kCrowd * kQuietSteps);
    for (gw::SceneObject* o : crowd) o->setPosition({50, 0, 0});
    w.step(kQuietSteps);
    for (gw::SceneObject* o : crowd) o->setPosition({0, 0, 0});
    w.step();
    EXPECT_EQ(zone->exits, kCrowd);
    EXPECT_EQ(zone->enters, 2 * kCrowd);
}

TEST(Contacts, ChildShapeWithoutBodyNeverTouchesItsParentBody) {
    PhysicsScene w;
    gw::SceneObject* hero = w.box("Hero", {0, 0, 0}, {1, 2}, true);
    gw::SceneObject* zone = w.box("Zone", {0.6f, 0, 0}, {1, 1}, true, std::nullopt, 0, hero);
    gw::SceneObject* enemy = w.box("Enemy", {1.2f, 0, 0}, {0.5f, 0.5f}, true);
    ContactProbe* pz = w.probe(zone);
    ContactProbe* ph = w.probe(hero);
    w.probe(enemy);
    w.step();
    EXPECT_EQ(pz->log, (Strings{"enter:Enemy", "stay:Enemy"}));
    EXPECT_EQ(ph->log, Strings{});
    // The zone moves with its parent: moving the hero away ends the zone's contact.
    hero->setPosition({-10, 0, 0});
    w.step();
    EXPECT_EQ(pz->log.back(), "exit:Enemy");
}

struct ActCase {
    const char* label;
    ContactProbe::Act act;
    Strings a, b; // logs after two steps
};

class ActInsideContact : public ::testing::TestWithParam<ActCase> {};

TEST_P(ActInsideContact, HooksMayDestroyHideOrMoveBodies) {
    const ActCase& c = GetParam();
    PhysicsScene w;
    gw::SceneObject* a = w.box("A", {0, 0, 0}, {1, 1}, true);
    gw::SceneObject* b = w.box("B", {0.5f, 0, 0}, {1, 1}, true);
    Strings aLog, bLog;
    ContactProbe* pa = w.probe(a);
    pa->mirror = &aLog;
    w.probe(b)->mirror = &bLog;
    pa->onEnter = c.act;
    w.step(2);
    EXPECT_EQ(aLog, c.a);
    EXPECT_EQ(bLog, c.b);
    EXPECT_TRUE(w.engine.failures().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, ActInsideContact,
    ::testing::Values(
        // The destroyed object keeps its contacts until the end of the frame.
        ActCase{
            "destroyOther", ContactProbe::Act::DestroyOther, {"enter:B", "stay:B", "exit:B"}, {"enter:A", "stay:A"}},
        // A hidden object gets nothing more, not even the rest of this step's begins.
        ActCase{"hideOther", ContactProbe::Act::HideOther, {"enter:B", "exit:B"}, {}},
        // A position written inside the hook wins over the step's result and ends the contact next step.
        ActCase{"moveOther",
                ContactProbe::Act::MoveOtherAway,
                {"enter:B", "stay:B", "exit:B"},
                {"enter:A", "stay:A", "exit:A"}},
        ActCase{"moveSelf",
                ContactProbe::Act::MoveSelfAway,
                {"enter:B", "stay:B", "exit:B"},
                {"enter:A", "stay:A", "exit:A"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Contacts, MovedInsideHookStaysWhereTheHookPutIt) {
    PhysicsScene w;
    gw::SceneObject* a = w.box("A", {0, 0, 0}, {1, 1}, true);
    gw::SceneObject* b = w.box("B", {0.5f, 0, 0}, {1, 1}, true);
    b->getComponent<gw::Body2D>()->setVelocity({1, 0});
    w.probe(a)->onEnter = ContactProbe::Act::MoveOtherAway;
    w.step();
    EXPECT_EQ(b->position(), (gw::Vec3{100, 100, 0}));
    w.step();
    EXPECT_NEAR(b->position().x, 100.02f, 1e-4);
}

} // namespace

namespace {

struct CrossCase {
    const char* label;
    gw::Vec2 move; // per step, written by code
    int moves;
    bool bodyIsTrigger; // the moving box (the thin boxes are triggers)
    Strings expected;   // the mover's begins and ends over the whole run
};

class CodeMoveCrossing : public ::testing::TestWithParam<CrossCase> {};

TEST_P(CodeMoveCrossing, ThinTriggersPassedWithinOneStepBeginAndEndInTheOrderPassed) {
    // Thin static triggers at x = 3 and x = 4.5 on the path and one at (3, 5) above it; the box
    // (1 x 1) starts at the origin and is moved by code once a step, as enemies are.
    const CrossCase& c = GetParam();
    PhysicsScene w;
    w.box("ThinA", {3, 0, 0}, {0.2f, 1}, true, std::nullopt);
    w.box("ThinB", {4.5f, 0, 0}, {0.2f, 1}, true, std::nullopt);
    w.box("Above", {3, 5, 0}, {0.2f, 1}, true, std::nullopt);
    gw::SceneObject* mover = w.box("Mover", {0, 0, 0}, {1, 1}, c.bodyIsTrigger, BodyType::Dynamic, 0);
    ContactProbe* probe = w.probe(mover);
    w.step();
    for (int i = 0; i < c.moves; ++i) {
        const gw::Vec3 p = mover->position();
        mover->setPosition({p.x + c.move.x, p.y + c.move.y, 0});
        w.step();
    }
    Strings entersAndExits;
    for (const std::string& e : probe->log)
        if (e.rfind("stay:", 0) != 0) entersAndExits.push_back(e);
    EXPECT_EQ(entersAndExits, c.expected);
    EXPECT_TRUE(w.engine.failures().empty());
}

const Strings kBoth{"enter:ThinA", "exit:ThinA", "enter:ThinB", "exit:ThinB"};

INSTANTIATE_TEST_SUITE_P(
    Contacts, CodeMoveCrossing,
    ::testing::Values(
        // 0.5 a step: Box2D sees each overlap itself (leaving A in the step it enters B; a step
        // delivers its begins before its ends).
        CrossCase{"slow", {0.5f, 0}, 20, true, {"enter:ThinA", "enter:ThinB", "exit:ThinA", "exit:ThinB"}},
        // One jump to x = 7 passes both; a jump to x = 4.5 passes A and ends in B, which Box2D
        // reports after the crossing of A.
        CrossCase{"jumpOverBoth", {7, 0}, 3, true, kBoth}, CrossCase{"solidJumpsOverBoth", {7, 0}, 3, false, kBoth},
        CrossCase{"jumpIntoTheSecond", {4.5f, 0}, 2, true, kBoth}, CrossCase{"awayFromThem", {-10, 0}, 3, true, {}},
        // (2, 2.5) to (4, 5) passes over the one above, clear of it at both ends.
        CrossCase{"slantedOverTheOneAbove", {2, 2.5f}, 4, true, {"enter:Above", "exit:Above"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Contacts, CodeMoveEndingInsideATriggerBeginsOnceAndStays) {
    PhysicsScene w;
    w.box("Thin", {3, 0, 0}, {0.2f, 1}, true, std::nullopt);
    gw::SceneObject* mover = w.box("Mover", {0, 0, 0}, {1, 1}, true, BodyType::Dynamic, 0);
    ContactProbe* probe = w.probe(mover);
    w.step();
    mover->setPosition({3.2f, 0, 0});
    w.step();
    w.step();
    EXPECT_EQ(probe->log, (Strings{"enter:Thin", "stay:Thin", "stay:Thin"}));
}

} // namespace
