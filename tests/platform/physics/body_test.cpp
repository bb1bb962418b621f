// Bodies: gravity and its scale, landing on solid ground, constraints replacing each other,
// impulses every step, positions written by code, the lower world bound, and scene-file fields.
#include "physics_probe.hpp"

#include "platform/core/engine_types.hpp"
#include "platform/physics/physics_settings.hpp"
#include "platform/scenefile/scene_loader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using gw::BodyType;
using gwtest::PhysicsScene;

namespace {

constexpr float kStep = 0.02f;

TEST(Body, FallsOntoStaticGroundAndRestsThere) {
    PhysicsScene w;
    w.box("Ground", {0, 0, 0}, {20, 1}, false, std::nullopt);
    gw::SceneObject* crate = w.box("Crate", {0, 5, 0}, {1, 1}, false, BodyType::Dynamic, 1);
    auto* body = crate->getComponent<gw::Body2D>();
    // Ground top 0.5 + half the crate; the solver lets resting solids overlap by up to its slop
    // (5 mm, whatever a world unit measures).
    const float slop = 0.005f / w.engine.physics().metresPerUnit();
    w.step(150);
    EXPECT_GT(crate->position().y, 1.0f - slop);
    EXPECT_LT(crate->position().y, 1.0f + 0.02f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f);
    const float rest = crate->position().y;
    w.step(100);
    EXPECT_NEAR(crate->position().y, rest, 1e-4f);
}

struct GravityCase {
    float scale;
    std::optional<gw::Vec2> settingsGravity;
};

class GravityScale : public ::testing::TestWithParam<GravityCase> {};

TEST_P(GravityScale, VelocityGrowsByGravityTimesScaleEachStep) {
    const GravityCase& c = GetParam();
    PhysicsScene w;
    if (c.settingsGravity) {
        auto* settings = w.scene.createObject("Settings")->addComponent<gw::PhysicsSettings>();
        settings->setGravity(*c.settingsGravity);
    }
    const float g = c.settingsGravity ? c.settingsGravity->y : -9.81f;
    gw::SceneObject* o = w.box("Body", {0, 0, 0}, {1, 1}, true, BodyType::Dynamic, 1);
    o->getComponent<gw::Body2D>()->setGravityScale(c.scale);
    float expectedY = 0;
    for (int i = 1; i <= 10; ++i) {
        w.step();
        expectedY += g * c.scale * kStep * i * kStep; // semi-implicit Euler: velocity first
        EXPECT_NEAR(o->getComponent<gw::Body2D>()->velocity().y, g * c.scale * kStep * i, 1e-3) << i;
    }
    EXPECT_NEAR(o->position().y, expectedY, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Body, GravityScale,
                         ::testing::Values(GravityCase{0, std::nullopt}, GravityCase{10, std::nullopt},
                                           GravityCase{20, std::nullopt}, GravityCase{10, gw::Vec2{0, -2}}));

TEST(Body, SettingsLeavingRestoresDefaultGravity) {
    PhysicsScene w;
    gw::SceneObject* holder = w.scene.createObject("Settings");
    holder->addComponent<gw::PhysicsSettings>()->setGravity({0, -1});
    w.scene.createObject("Second")->addComponent<gw::PhysicsSettings>()->setGravity({0, -50});
    EXPECT_EQ(w.engine.physics().gravity(), (gw::Vec2{0, -1})); // the first one wins
    holder->setActive(false);
    EXPECT_EQ(w.engine.physics().gravity(), (gw::Vec2{0, -9.81f}));
}

struct ConstraintCase {
    const char* label;
    std::vector<int> settings; // applied in order, each replacing the last
    int expected;
    bool xMoves, yMoves;
};

class Constraints : public ::testing::TestWithParam<ConstraintCase> {};

TEST_P(Constraints, EachSettingReplacesTheLast) {
    const ConstraintCase& c = GetParam();
    PhysicsScene w;
    gw::SceneObject* o = w.box("Body", {0, 0, 0}, {1, 1}, true, BodyType::Dynamic, 1);
    auto* body = o->getComponent<gw::Body2D>();
    body->setVelocity({2, 0});
    for (int bits : c.settings) body->setConstraints(bits);
    EXPECT_EQ(body->constraints(), c.expected);
    w.step(10);
    EXPECT_EQ(o->position().x != 0, c.xMoves);
    EXPECT_EQ(o->position().y != 0, c.yMoves);
    if (!c.xMoves) { EXPECT_EQ(body->velocity().x, 0); }
}

INSTANTIATE_TEST_SUITE_P(
    Body, Constraints,
    ::testing::Values(ConstraintCase{"none", {}, gw::kConstraintNone, true, true},
                      ConstraintCase{"freezeY", {gw::kFreezePositionY}, gw::kFreezePositionY, true, false},
                      ConstraintCase{"freezeX", {gw::kFreezePositionX}, gw::kFreezePositionX, false, true},
                      ConstraintCase{"yThenXThenRotation",
                                     {gw::kFreezePositionY, gw::kFreezePositionX, gw::kFreezeRotation},
                                     gw::kFreezeRotation,
                                     true,
                                     true}),
    [](const auto& info) { return std::string(info.param.label); });

// A frozen axis holds whenever it was set: before the body existed, on the live body, across a
// hide and show; freed again, the body moves along it. Held during the step too: a velocity set
// along the axis never pushes the body touching it.
TEST(Body, FrozenAxisHoldsWhenEverItWasSetAndFreeingReleasesIt) {
    enum class When { BeforeLive, Live, AcrossHideAndShow, ThenFreed };
    struct Case {
        const char* name;
        When when;
    };
    for (const Case& c : {Case{"before live", When::BeforeLive}, Case{"live", When::Live},
                          Case{"across hide and show", When::AcrossHideAndShow}, Case{"then freed", When::ThenFreed}}) {
        PhysicsScene w;
        gw::SceneObject* holder = w.scene.createObject("Holder");
        if (c.when == When::BeforeLive) holder->setActive(false);
        gw::SceneObject* o = w.box("Body", {0, 0, 0}, {1, 1}, false, BodyType::Dynamic, 0, holder);
        auto* beside = w.box("Beside", {1, 0, 0}, {1, 1}, false, BodyType::Dynamic, 0)->getComponent<gw::Body2D>();
        auto* body = o->getComponent<gw::Body2D>();
        body->setConstraints(gw::kFreezePositionX);
        if (c.when == When::BeforeLive) holder->setActive(true);
        w.step();
        if (c.when == When::AcrossHideAndShow) {
            holder->setActive(false);
            w.step();
            holder->setActive(true);
        }
        if (c.when == When::ThenFreed) body->setConstraints(gw::kConstraintNone);
        body->setVelocity({10, 1});
        w.step();
        EXPECT_EQ(beside->velocity().x > 0, c.when == When::ThenFreed) << c.name;
        EXPECT_EQ(o->position().x != 0, c.when == When::ThenFreed) << c.name;
        EXPECT_NE(o->position().y, 0) << c.name;
        if (c.when != When::ThenFreed) { EXPECT_EQ(body->velocity().x, 0) << c.name; }
    }
}

TEST(Body, FrozenRotationKeepsABoxUprightOnALedge) {
    // A box dropped half over the edge of a ledge tips over unless its rotation is frozen.
    for (bool frozen : {false, true}) {
        PhysicsScene w;
        w.box("Ledge", {-5, 0, 0}, {10, 1}, false, std::nullopt);
        gw::SceneObject* o = w.box("Box", {0.2f, 2, 0}, {1, 1}, false, BodyType::Dynamic, 1);
        if (frozen) o->getComponent<gw::Body2D>()->setConstraints(gw::kFreezeRotation);
        w.step(60);
        if (frozen) {
            EXPECT_EQ(o->rotation().z, 0);
        } else {
            EXPECT_GT(std::fabs(o->rotation().z), 10.0f);
        }
    }
}

// Rotation settings made one after another reach Box2D as the last one says, whether made once
// or before every step (as a contact hook does); fixing and freeing again still stops a turn.
TEST(Body, RotationSettingsActAsTheLastOneBeforeTheStep) {
    using gw::kConstraintNone, gw::kFreezePositionX, gw::kFreezePositionY, gw::kFreezeRotation;
    struct Case {
        const char* name;
        std::vector<int> settings;
        bool upright;
    };
    const Case cases[] = {
        {"fixed", {kFreezeRotation}, true},
        {"y, x, then fixed", {kFreezePositionY, kFreezePositionX, kFreezeRotation}, true},
        {"fixed then freed", {kFreezeRotation, kConstraintNone}, false},
        {"freed then fixed", {kConstraintNone, kFreezeRotation}, true},
    };
    for (const Case& c : cases) {
        for (bool everyStep : {false, true}) {
            PhysicsScene w;
            w.box("Ledge", {-5, 0, 0}, {10, 1}, false, std::nullopt);
            gw::SceneObject* o = w.box("Box", {0.2f, 2, 0}, {1, 1}, false, BodyType::Dynamic, 1);
            auto* body = o->getComponent<gw::Body2D>();
            for (int i = 0; i < 60; ++i) {
                if (i == 0 || everyStep)
                    for (int bits : c.settings) body->setConstraints(bits);
                w.step();
            }
            EXPECT_EQ(o->rotation().z == 0, c.upright) << c.name << (everyStep ? ", every step" : ", once");
        }
    }
    // A box tipping over the edge: fixed and freed again between two steps, it starts turning
    // from rest instead of going on at the speed it had.
    PhysicsScene w;
    w.box("Ledge", {-5, 0, 0}, {10, 1}, false, std::nullopt);
    gw::SceneObject* o = w.box("Box", {0.2f, 2, 0}, {1, 1}, false, BodyType::Dynamic, 1);
    float before = 0;
    for (int i = 0; i < 200 && std::fabs(o->rotation().z - before) < 1.0f; ++i) {
        before = o->rotation().z;
        w.step();
    }
    const float turn = o->rotation().z - before;
    ASSERT_GE(std::fabs(turn), 1.0f) << "the box never tipped";
    auto* body = o->getComponent<gw::Body2D>();
    body->setConstraints(kFreezeRotation);
    body->setConstraints(kConstraintNone);
    before = o->rotation().z;
    w.step();
    EXPECT_LT(std::fabs(o->rotation().z - before), std::fabs(turn) / 2);
}

// The shortcut for "y, x, then fixed" made before every step on a body already fixed alone ends
// bit for bit where the settings do (an off-centre box sliding down a slope and pushed),
// and refuses, changing nothing, where the body has other constraints or is not moving.
TEST(Body, RefixingTheRotationLeavesWhatTheThreeSettingsLeave) {
    using gw::kFreezePositionX, gw::kFreezePositionY, gw::kFreezeRotation;
    struct Run {
        std::vector<gw::Vec3> positions;
        std::vector<gw::Vec2> velocities;
    };
    auto run = [](bool shortcut) {
        PhysicsScene w;
        gw::SceneObject* ramp = w.box("Ramp", {-5, 0, 0}, {10, 1}, false, std::nullopt);
        ramp->setRotation({0, 0, -20});
        gw::SceneObject* o = w.box("Box", {-3, 3, 0}, {1, 1}, false, BodyType::Dynamic, 1);
        // Off its centre, the shape puts the centre of mass where the settle can move it by a rounding.
        o->getComponent<gw::BoxShape2D>()->setOffset({0.37f, 0.61f});
        auto* body = o->getComponent<gw::Body2D>();
        body->setGravityScale(20);
        body->setConstraints(kFreezeRotation);
        o->addComponent<gwtest::Pusher>()->impulse = {3, 0};
        Run r;
        for (int i = 0; i < 80; ++i) {
            if (!shortcut || !body->refixRotation())
                for (int bits : {kFreezePositionY, kFreezePositionX, kFreezeRotation}) body->setConstraints(bits);
            w.step();
            r.positions.push_back(o->position());
            r.velocities.push_back(body->velocity());
        }
        return r;
    };
    const Run settings = run(false), shortcut = run(true);
    for (std::size_t i = 0; i < settings.positions.size(); ++i) {
        ASSERT_EQ(settings.positions[i], shortcut.positions[i]) << "step " << i;
        ASSERT_EQ(settings.velocities[i], shortcut.velocities[i]) << "step " << i;
    }
    PhysicsScene w;
    gw::SceneObject* o = w.box("Box", {0, 0, 0}, {1, 1}, false, BodyType::Dynamic, 1);
    gw::SceneObject* k = w.box("Lift", {5, 0, 0}, {1, 1}, false, BodyType::Kinematic, 1);
    auto* body = o->getComponent<gw::Body2D>();
    body->setConstraints(kFreezeRotation | kFreezePositionX);
    EXPECT_FALSE(body->refixRotation());
    EXPECT_EQ(body->constraints(), kFreezeRotation | kFreezePositionX);
    auto* lift = k->getComponent<gw::Body2D>();
    lift->setConstraints(kFreezeRotation);
    EXPECT_FALSE(lift->refixRotation()) << "Box2D hears a kinematic body's settings one by one";
}

TEST(Body, ImpulseEveryStepAddsImpulseOverMassEachStep) {
    PhysicsScene w;
    gw::SceneObject* o = w.box("Bolt", {0, 0, 0}, {1, 0.5f}, true, BodyType::Dynamic, 0);
    auto* body = o->getComponent<gw::Body2D>();
    body->setMass(4);
    o->addComponent<gwtest::Pusher>()->impulse = {2, 0};
    float x = 0;
    for (int i = 1; i <= 20; ++i) {
        w.step();
        x += 0.5f * i * kStep;
        ASSERT_NEAR(body->velocity().x, 0.5f * i, 1e-4) << i;
    }
    EXPECT_NEAR(o->position().x, x, 1e-3);
}

struct SpeedCase {
    float metresPerUnit; // 0: the world's default
    float mass;
    gw::Vec2 size;
};

class FastBody : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(FastBody, ImpulsesKeepAcceleratingInWorldUnitsWhateverTheScaleMassOrArea) {
    // The body's mass is its own, not its shape's area, at any scale between world units and
    // physics metres; an impulse changes the velocity by impulse / mass in world units, and
    // gravity acts in world units, with no speed limit within what the game reaches.
    const SpeedCase& c = GetParam();
    PhysicsScene w;
    if (c.metresPerUnit > 0) { ASSERT_TRUE(w.engine.physics().setMetresPerUnit(c.metresPerUnit)); }
    w.scene.createObject("Settings")->addComponent<gw::PhysicsSettings>()->setGravity({0, -4});
    gw::SceneObject* o = w.box("Shot", {0, 0, 0}, c.size, true, BodyType::Dynamic, 2);
    auto* body = o->getComponent<gw::Body2D>();
    body->setMass(c.mass);
    body->setConstraints(gw::kFreezeRotation);
    o->addComponent<gwtest::Pusher>()->impulse = {20, 0};
    gw::Vec3 last = o->position();
    float vx = 0, vy = 0;
    for (int i = 1; i <= 30; ++i) {
        w.step();
        vx += 20 / c.mass;
        vy += -8 * kStep;
        const gw::Vec3 p = o->position();
        ASSERT_NEAR(p.x - last.x, vx * kStep, vx * kStep * 1e-4f) << "step " << i;
        ASSERT_NEAR(p.y - last.y, vy * kStep, 1e-4f) << "step " << i;
        last = p;
    }
    EXPECT_NEAR(body->velocity().x, vx, vx * 1e-4f);
    EXPECT_NEAR(body->velocity().y, vy, 1e-4f);
    EXPECT_GT(vx * kStep, 10.0f); // well past two units a step
}

INSTANTIATE_TEST_SUITE_P(Body, FastBody,
                         ::testing::Values(SpeedCase{0, 1, {5, 1}}, SpeedCase{0, 1, {0.5f, 0.1f}},
                                           SpeedCase{0, 0.5f, {40, 40}}, SpeedCase{1.0f / 32, 1, {5, 1}},
                                           SpeedCase{0.125f, 1, {5, 1}}, SpeedCase{0.1f, 1, {2, 2}}));

TEST(Body, WorldScaleIsFixedOnceBodiesExist) {
    PhysicsScene w;
    const float initial = w.engine.physics().metresPerUnit();
    EXPECT_GT(initial, 0.0f);
    EXPECT_FALSE(w.engine.physics().setMetresPerUnit(0));
    EXPECT_FALSE(w.engine.physics().setMetresPerUnit(-1));
    w.box("Body", {0, 0, 0}, {1, 1}, true);
    EXPECT_FALSE(w.engine.physics().setMetresPerUnit(initial * 2));
    EXPECT_EQ(w.engine.physics().metresPerUnit(), initial);
}

TEST(Body, PositionWrittenByCodeReachesTheBodyAndKeepsVelocity) {
    PhysicsScene w;
    gw::SceneObject* o = w.box("Body", {0, 0, 0}, {1, 1}, true, BodyType::Dynamic, 0);
    auto* body = o->getComponent<gw::Body2D>();
    body->setVelocity({1, 0});
    w.step();
    EXPECT_NEAR(o->position().x, 0.02f, 1e-5);
    o->setPosition({10, 3, 2});
    w.step();
    EXPECT_NEAR(o->position().x, 10.02f, 1e-4);
    EXPECT_EQ(o->position().y, 3);
    EXPECT_EQ(o->position().z, 2);
    EXPECT_EQ(body->velocity(), (gw::Vec2{1, 0}));
}

TEST(Body, BodyUnderAMovedParentFollowsIt) {
    PhysicsScene w;
    gw::SceneObject* parent = w.scene.createObject("Parent");
    gw::SceneObject* o = w.box("Child", {1, 0, 0}, {1, 1}, true, BodyType::Kinematic, 0, parent);
    w.step();
    parent->setPosition({5, 5, 0});
    w.step();
    EXPECT_EQ(o->position(), (gw::Vec3{6, 5, 0}));
}

// Moving an object carries the bodies below it to the physics world, however they came to be
// there; a body moved out from under it stays behind. The target trigger tells where it went.
TEST(Body, BodiesBelowAMovedObjectReachTheirNewPlace) {
    enum class Setup { Grandchild, ReparentedUnder, SiblingDestroyed, MovedAway };
    struct Case {
        const char* name;
        Setup setup;
    };
    for (const Case& c : {Case{"grandchild", Setup::Grandchild}, Case{"reparented under", Setup::ReparentedUnder},
                          Case{"sibling destroyed", Setup::SiblingDestroyed}, Case{"moved away", Setup::MovedAway}}) {
        PhysicsScene w;
        gw::SceneObject* target = w.box("Target", {50, 0, 0}, {1, 1}, true, std::nullopt);
        auto* probe = w.probe(target);
        gw::SceneObject* mover = w.scene.createObject("Mover");
        gw::SceneObject* middle = w.scene.createObject("Middle", mover);
        gw::SceneObject* elsewhere = w.scene.createObject("Elsewhere");
        gw::SceneObject* carried = w.box("Carried", {0, 0, 0}, {1, 1}, false, BodyType::Dynamic, 0,
                                         c.setup == Setup::ReparentedUnder ? elsewhere : middle);
        gw::SceneObject* sibling = w.box("Sibling", {0, 10, 0}, {1, 1}, false, BodyType::Dynamic, 0, middle);
        w.step();
        if (c.setup == Setup::ReparentedUnder) carried->setParent(middle);
        if (c.setup == Setup::SiblingDestroyed) w.scene.destroy(*sibling);
        if (c.setup == Setup::MovedAway) carried->setParent(elsewhere);
        w.step();
        mover->setPosition({50, 0, 0});
        w.step();
        EXPECT_EQ(probe->enters, c.setup == Setup::MovedAway ? 0 : 1) << c.name;
        if (c.setup != Setup::MovedAway) continue;
        elsewhere->setPosition({50, 0, 0});
        w.step();
        EXPECT_EQ(probe->enters, 1) << c.name << ", its new parent moved";
    }
}

// A push moves only what code moved: scenery (lone shapes, most of a scene's bodies) too, an
// object of two lone shapes with both, and all of it when an object moved since the last push was
// deleted before the next (moved and destroyed inside a contact hook).
TEST(Body, EveryCodeMoveReachesItsBodiesWhateverElseMovedOrWent) {
    enum class Before { Nothing, MovedAndDestroyedInAHook, OthersMoved };
    struct Case {
        const char* name;
        Before before;
        int shapes; // of the moved scenery object
    };
    for (const Case& c : {Case{"alone", Before::Nothing, 1}, Case{"two shapes", Before::Nothing, 2},
                          Case{"after a moved object went", Before::MovedAndDestroyedInAHook, 1},
                          Case{"two shapes, after a moved object went", Before::MovedAndDestroyedInAHook, 2},
                          Case{"among other moves", Before::OthersMoved, 2}}) {
        PhysicsScene w;
        // Probes far apart, where the scenery's two shapes will land.
        auto* first = w.probe(w.box("First", {50, 0, 0}, {1, 1}, true));
        auto* second = w.probe(w.box("Second", {50, 20, 0}, {1, 1}, true));
        gw::SceneObject* scenery = w.box("Scenery", {0, 0, 0}, {1, 1}, true, std::nullopt);
        if (c.shapes == 2) {
            auto* s = scenery->addComponent<gw::BoxShape2D>();
            s->setSize({1, 1});
            s->setOffset({0, 20});
            s->setTrigger(true);
        }
        std::vector<gw::SceneObject*> others;
        for (int i = 0; i < 3; ++i)
            others.push_back(w.box("Other" + std::to_string(i), {-50, 10.0f * static_cast<float>(i), 0}, {1, 1}, true));
        if (c.before == Before::MovedAndDestroyedInAHook) {
            gw::SceneObject* a = w.box("A", {-80, 0, 0}, {1, 1}, true);
            w.box("B", {-79.5f, 0, 0}, {1, 1}, true, std::nullopt); // scenery: listed when moved
            w.probe(a)->onEnter = gwtest::ContactProbe::Act::MoveAndDestroyOther;
        }
        w.step();
        for (gw::SceneObject* o : others)
            if (c.before == Before::OthersMoved) o->setPosition(o->position() + gw::Vec3{0, -5, 0});
        scenery->setPosition({50, 0, 0});
        w.step();
        EXPECT_EQ(first->enters, 1) << c.name;
        EXPECT_EQ(second->enters, c.shapes == 2 ? 1 : 0) << c.name;
        for (std::size_t i = 0; i < others.size(); ++i)
            EXPECT_NEAR(others[i]->position().y,
                        10.0f * static_cast<float>(i) - (c.before == Before::OthersMoved ? 5 : 0), 1e-4)
                << c.name;
        EXPECT_TRUE(w.engine.failures().empty()) << c.name;
    }
}

// Bodies leave the world's list from anywhere in it (the last one takes the place freed): each
// one left keeps its own sync, a code move reaching its body, its motion coming back, and the
// frozen one (under gravity) held at the height it was moved to until it is freed.
TEST(Body, BodiesLeftBehindKeepTheirOwnSyncWhicheverLeft) {
    enum class Leave { Destroyed, Hidden };
    struct Case {
        const char* name;
        std::vector<int> leaving; // indices into the four bodies, in the order they go
        Leave how;
    };
    constexpr int kFrozen = 1;
    for (const Case& c :
         {Case{"first destroyed", {0}, Leave::Destroyed}, Case{"one after it hidden", {2}, Leave::Hidden},
          Case{"last destroyed", {3}, Leave::Destroyed}, Case{"two hidden", {0, 2}, Leave::Hidden},
          Case{"all but the frozen one destroyed", {0, 2, 3}, Leave::Destroyed}}) {
        PhysicsScene w;
        std::vector<gw::SceneObject*> objects;
        for (int i = 0; i < 4; ++i)
            objects.push_back(w.box("B" + std::to_string(i), {0, 10.0f * static_cast<float>(i), 0}, {1, 1}, false));
        auto* frozen = objects[kFrozen]->getComponent<gw::Body2D>();
        frozen->setConstraints(gw::kFreezePositionY);
        frozen->setGravityScale(1);
        for (gw::SceneObject* o : objects) o->getComponent<gw::Body2D>()->setVelocity({1, 1});
        w.step();
        for (int i : c.leaving) {
            if (c.how == Leave::Destroyed) w.scene.destroy(*objects[i]);
            else objects[i]->setActive(false);
            w.step();
        }
        for (int i = 0; i < 4; ++i) {
            if (std::find(c.leaving.begin(), c.leaving.end(), i) != c.leaving.end()) continue;
            gw::SceneObject* o = objects[i];
            const float y = 100.0f + 10.0f * static_cast<float>(i);
            o->setPosition({-50, y, 0});
            w.step();
            EXPECT_NEAR(o->position().x, -50 + 0.02f, 1e-4) << c.name << ", body " << i;
            EXPECT_NEAR(o->position().y, i == kFrozen ? y : y + 0.02f, 1e-4) << c.name << ", body " << i;
        }
        const float held = objects[kFrozen]->position().y;
        frozen->setConstraints(gw::kConstraintNone);
        w.step();
        EXPECT_LT(objects[kFrozen]->position().y, held) << c.name << ": freed, it falls";
        if (c.how == Leave::Hidden)
            for (int i : c.leaving) objects[i]->setActive(true);
        w.step();
        for (int i : c.leaving) {
            if (c.how == Leave::Destroyed) continue;
            gw::SceneObject* o = objects[i];
            const gw::Vec3 before = o->position();
            w.step();
            EXPECT_NEAR(o->position().x, before.x + 0.02f, 1e-4) << c.name << ", shown again: " << i;
        }
    }
}

// A velocity beyond what physics computes with stops the world before the next step, whether code
// set it or an impulse gave it; a sane one set back in time does not. (Box2D's steps cap a body's
// travel a step, so they never reach the range.)
TEST(Body, VelocityOutOfRangeStopsTheWorldWhicheverWayItCame) {
    enum class Way { SetByCode, Impulse, SetBackInTime };
    struct Case {
        const char* name;
        Way way;
    };
    for (const Case& c : {Case{"set by code", Way::SetByCode}, Case{"impulse", Way::Impulse},
                          Case{"set back in time", Way::SetBackInTime}}) {
        PhysicsScene w;
        w.box("Bystander", {-20, 0, 0}, {1, 1}, false, BodyType::Dynamic, 0);
        gw::SceneObject* o = w.box("Runaway", {0, 0, 0}, {1, 1}, false, BodyType::Dynamic, 0);
        auto* body = o->getComponent<gw::Body2D>();
        w.step();
        if (c.way == Way::Impulse) body->addImpulse({0, -3e6f});
        if (c.way == Way::SetByCode || c.way == Way::SetBackInTime) body->setVelocity({2e6f, 0});
        if (c.way == Way::SetBackInTime) body->setVelocity({1, 0});
        w.step(3);
        const bool stops = c.way != Way::SetBackInTime;
        EXPECT_EQ(w.engine.halted(), stops) << c.name;
        if (stops) {
            ASSERT_FALSE(w.engine.haltReasons().empty()) << c.name;
            EXPECT_NE(w.engine.haltReasons().front().find("Runaway: velocity"), std::string::npos)
                << c.name << ": " << w.engine.haltReasons().front();
        }
    }
}

TEST(Body, ShapeAddedBeforeItsBodyMovesOntoIt) {
    PhysicsScene w;
    gw::SceneObject* o = w.scene.createObject("Late");
    o->addComponent<gw::BoxShape2D>();
    EXPECT_EQ(w.engine.physics().bodyCount(), 1u); // a static body of its own for now
    o->addComponent<gw::Body2D>();
    EXPECT_EQ(w.engine.physics().bodyCount(), 1u);
    w.step(5);
    EXPECT_LT(o->position().y, 0); // it falls: the shape is on the dynamic body now
}

TEST(Body, FallingBelowTheLowerBoundDestroys) {
    PhysicsScene w;
    w.scene.createObject("Settings")->addComponent<gw::PhysicsSettings>()->setLowerBound(true, -2);
    gw::Ref<gw::SceneObject> falling = w.box("Falling", {0, 0, 0}, {1, 1}, true, BodyType::Dynamic, 1);
    gw::Ref<gw::SceneObject> floating = w.box("Floating", {3, 0, 0}, {1, 1}, true, BodyType::Dynamic, 0);
    w.step(20); // 0.4 s: about -0.8
    EXPECT_TRUE(falling.exists());
    w.step(30); // 1 s: about -4.9
    EXPECT_FALSE(falling.exists());
    EXPECT_TRUE(floating.exists());
}

TEST(Body, PassingTheLeftBoundDestroys) {
    PhysicsScene w;
    w.scene.createObject("Settings")->addComponent<gw::PhysicsSettings>()->setLeftBound(true, -10);
    gw::Ref<gw::SceneObject> walker = w.box("Walker", {0, 0, 0}, {1, 1}, true, BodyType::Dynamic, 0);
    gw::Ref<gw::SceneObject> fallen = w.box("Fallen", {5, 0, 0}, {1, 1}, true, BodyType::Dynamic, 1);
    for (float x : {-5.0f, -9.9f}) {
        walker.get()->setPosition({x, 0, 0});
        w.step();
        EXPECT_TRUE(walker.exists()) << x;
    }
    walker.get()->setPosition({-10.1f, 0, 0});
    w.step(2);
    EXPECT_FALSE(walker.exists());
    EXPECT_TRUE(fallen.exists()) << "no lower bound was set: falling is not walking off";
}

TEST(BoxShape, ContainsPointAroundTheOffsetTurnedWithTheObjectEdgesIncluded) {
    PhysicsScene w;
    gw::SceneObject* o = w.box("Box", {2, 1, 0}, {2, 4}, true, std::nullopt);
    auto* s = o->getComponent<gw::BoxShape2D>();
    s->setOffset({1, 0});
    struct P {
        gw::Vec2 p;
        bool inside;
    };
    for (const P& c : {P{{3, 1}, true}, P{{2, 3}, true}, P{{4, -1}, true}, P{{1.9f, 1}, false}, P{{3, 3.1f}, false}}) {
        EXPECT_EQ(s->containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
    // Turned half about y (a mirrored marker), the offset points to the left.
    o->setRotation({0, 180, 0});
    EXPECT_TRUE(s->containsPoint({1, 1}));
    EXPECT_FALSE(s->containsPoint({3.5f, 1}));
}

TEST(PhysicsSceneFile, FieldsLoadFromNamesAndBadConstraintIsReported) {
    gw::registerEngineTypes();
    gwtest::PhysicsScene w;
    std::vector<std::string> errors;
    ASSERT_TRUE(w.engine.loadSceneFile(GW_TEST_FIXTURES "/physics/bodies.json", 1, &errors))
        << (errors.empty() ? "" : errors[0]);
    gw::SceneObject* hero = w.engine.scene().find("Hero");
    ASSERT_NE(hero, nullptr);
    auto* body = hero->getComponent<gw::Body2D>();
    EXPECT_EQ(body->constraints(), gw::kFreezeRotation | gw::kFreezePositionX);
    EXPECT_EQ(body->gravityScale(), 20);
    EXPECT_EQ(hero->getComponent<gw::BoxShape2D>()->size(), (gw::Vec2{0.05f, 2}));
    EXPECT_EQ(w.engine.physics().gravity(), (gw::Vec2{0, -5}));
    const auto dumped = body->type().field("constraints")->write(*body);
    EXPECT_EQ(dumped, nlohmann::json({"freezePositionX", "freezeRotation"}));

    gw::Scene scratch(w.engine, -1);
    errors.clear();
    const char* bad = R"({"objects": [{"name": "X", "components": [
        {"type": "Body2D", "constraints": ["freezeRotation", "freezeZ"]}]}]})";
    EXPECT_FALSE(gw::SceneLoader::loadText(bad, "b.json", scratch, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("constraints[1]"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("freezeZ"), std::string::npos) << errors[0];
}

} // namespace
