/*
 * Checks how an enemy moves, by stepping the engine in frames of 0.02 s and comparing its position
 * before and after. Enemies walk towards smaller x, so distances are written as old x minus new x.
 * Contacts with stairs, grave and stone are delivered by hand through enter; some of their effects
 * are read at once, others after the next frame. The fixture owns the engine, so a changed
 * template, time scale or player health lasts until the end of one test but carries over between
 * the rounds of a loop inside it.
 */
#include "graveyard.hpp"

#include "platform/anim/animator.hpp"
#include "platform/physics/body2d.hpp"

#include <cmath>
#include <limits>

namespace gwtest {
namespace {

class EnemyMotion : public Graveyard {
protected:
    // An enemy already past its start delay, walking at speed 2.
    gw::SceneObject& walker(gw::Vec3 at = {}) {
        // 101 frames make 2.02 s, just past the longest delay. They run for the whole scene, so
        // enemies spawned earlier move on as well.
        gw::SceneObject& e = spawnEnemy(at);
        frames(101); // the start delay is at most 2 s
        return e;
    }
};

TEST_F(EnemyMotion, StartDelayLiesBetweenATenthAndTwoSeconds) {
    std::vector<gw::SceneObject*> enemies;
    for (int i = 0; i < 40; ++i) enemies.push_back(&spawnEnemy({0, float(i) * 10, 0}));
    // -1 marks an enemy that has not moved yet. One that never moves within the 110 frames (2.2 s)
    // keeps it, which pulls lo down to -1 and fails the lower bound.
    std::vector<double> firstMove(enemies.size(), -1);
    const double t0 = engine.time().gameTime();
    for (int f = 0; f < 110; ++f) {
        frames(1);
        for (std::size_t i = 0; i < enemies.size(); ++i)
            if (firstMove[i] < 0 && enemies[i]->position().x != 0) firstMove[i] = engine.time().gameTime() - t0;
    }
    double lo = 10, hi = 0;
    for (double t : firstMove) {
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    EXPECT_GE(lo, 0.1 + kFrame - 1e-6); // due after the first frame at the earliest
    // Two frames of slack, so 2.04 s at the latest: the delay may run out between frames, and the
    // first step shows only at a frame's end.
    EXPECT_LE(hi, 2.0 + 2 * kFrame + 1e-6);
    EXPECT_GT(hi - lo, 1.0) << "the delays are spread over the range";
}

TEST_F(EnemyMotion, KindRaisesTheCloneOnItsFirstFrame) {
    const std::pair<typeEnemy, float> table[] = {
        {typeEnemy::boy, 0.0f}, {typeEnemy::girl, 0.5f}, {typeEnemy::frightened, 1.0f}, {typeEnemy::punk, 1.5f}};
    gw::SceneObject& templ = *scene().findTemplate("boy");
    for (auto [kind, offset] : table) {
        // The kind goes on the template before cloning, so the clone already has it on its first
        // frame. A punk spawned at y 2 must then stand at 3.5, with x unchanged because its start
        // delay is still running.
        templ.getComponent<enemyMotion>()->_typeEnemy = kind;
        gw::SceneObject& e = spawnEnemy({3, 2, 0});
        frames(1);
        EXPECT_EQ(e.position().y, 2.0f + offset) << int(kind);
        EXPECT_EQ(e.position().x, 3.0f);
    }
}

TEST_F(EnemyMotion, WalksSpeedTimesDeltaPerFrameAtDepthZero) {
    // Spawned at depth 7 on purpose, so that the check for z 0 shows the depth being reset.
    gw::SceneObject& e = spawnEnemy({0, 0, 7});
    frames(101);
    const float x = e.position().x;
    frames(1);
    // Speed 2 times 0.02 s gives 0.04 units to the left.
    EXPECT_NEAR(x - e.position().x, 0.04f, 1e-6);
    EXPECT_EQ(e.position().z, 0.0f);
    EXPECT_EQ(e.getComponent<gw::Animator>()->state(), "Run");
}

TEST_F(EnemyMotion, StandsStillUnlessRunningAtExactlyScaleOneAliveAndNotHeld) {
    struct Case {
        const char* name;
        float scale;
        bool held;
        float health;
    };
    const Case table[] = {{"half speed", 0.5f, false, 3},
                          {"frozen", 0.0f, false, 3},
                          {"wave banner", 1.0f, true, 3},
                          {"dead", 1.0f, false, 0}};
    for (const Case& c : table) {
        gw::SceneObject& e = walker();
        e.getComponent<enemyMotion>()->startWave = c.held;
        // Set only once the enemy is walking, because the start delay would not run out in frozen
        // time. Half speed must stop the walk altogether, not halve it.
        engine.time().setTimeScale(c.scale);
        e.getComponent<enemyAttribute>()->Health = c.health;
        const gw::Vec3 before = e.position();
        // Three frames are 0.06 s, well short of the game second after which a dead enemy is
        // removed, so e can still be read.
        frames(3);
        EXPECT_EQ(e.position().x, before.x) << c.name;
        // Back to 1 before the next round, whose walker needs its 101 frames to count in full.
        engine.time().setTimeScale(1);
        scene().destroy(e);
    }
}

TEST_F(EnemyMotion, StairWalksWidthTimesTwentyThenDescends) {
    gw::SceneObject& e = walker({10, 0, 0});
    auto& m = *e.getComponent<enemyMotion>();
    enter(m, find("/Stair")); // width 0.25: a walk of 5 units
    // Where the stair walk ends: 0.25 times 20 is 5 units to the left of the contact.
    const float distX = e.position().x - 5.0f;
    const float x0 = e.position().x;
    frames(1);
    EXPECT_NEAR(x0 - e.position().x, 0.08f, 1e-6) << "walk step and stair step both move on the first frame";
    while (e.position().x > distX) {
        const float y = e.position().y;
        frames(1);
        EXPECT_EQ(e.position().y, y) << "no descent while x > distX";
    }
    // Now x is at or past distX, so the next frame moves the enemy down by 0.04 and no longer
    // sideways.
    const gw::Vec3 atEnd = e.position();
    frames(1);
    EXPECT_EQ(e.position().x, atEnd.x);
    EXPECT_NEAR(atEnd.y - e.position().y, 0.04f, 1e-6);

    // A second stair contact starts a new walk from here; a 0.05 box gives exactly one unit.
    enter(m, find("/NarrowStair"));
    const float x1 = e.position().x;
    int walkFrames = 0;
    // The walk is 0.05 times 20, or 1 unit, and at 0.04 a frame that takes 25 frames; rounding may
    // shift it by one. The limit of 100 lets a stuck enemy fail the test instead of hanging it.
    for (; walkFrames < 100 && e.position().x > x1 - 1.0f; ++walkFrames) frames(1);
    EXPECT_NEAR(walkFrames, 25, 1);
}

TEST_F(EnemyMotion, GraveFallStopsTheWalkButNotTheStairStep) {
    gw::SceneObject& walking = walker({0, 0, 0});
    gw::SceneObject& onStairs = spawnEnemy({0, 20, 0});
    // Needed for onStairs, which was spawned after walker had run its own frames and still has its
    // start delay ahead.
    frames(101);
    enter(*onStairs.getComponent<enemyMotion>(), find("/Stair"));
    for (gw::SceneObject* e : {&walking, &onStairs}) enter(*e->getComponent<enemyMotion>(), find("/fallingToTheGrave"));
    EXPECT_EQ(walking.getComponent<gw::Body2D>()->gravityScale(), 1.0f);
    EXPECT_EQ(walking.getComponent<gw::Animator>()->state(), "fallingToTheGrave");
    const float xw = walking.position().x, xs = onStairs.position().x;
    frames(1);
    EXPECT_EQ(walking.position().x, xw);
    EXPECT_LT(onStairs.position().x, xs);
}

TEST_F(EnemyMotion, TombStoneCostsAHealthPointEvenWhenDeadAndRemovesTheEnemy) {
    for (float health : {3.0f, -1.0f}) {
        gw::SceneObject& e = spawnEnemy({});
        frames(1);
        auto& a = *e.getComponent<enemyAttribute>();
        // No frame runs between this and the contact, so the enemy meets the stone with exactly
        // this health and its own death handling has not begun.
        a.Health = health;
        // Hangs the bar where a hit leaves it, outside the enemy, so its removal below shows that
        // the contact brought it back.
        a.dinamicHealthBar->setParent(a.worldCanvas.get());
        // These references can still be asked whether their objects exist after the removal, when
        // e itself must not be used.
        const gw::Ref<gw::SceneObject> self(&e), bar(a.dinamicHealthBar);
        const int before = GameManager::instance->PlayerHealth;
        enter(*e.getComponent<enemyMotion>(), find("/TombStone"));
        EXPECT_EQ(GameManager::instance->PlayerHealth, before - 1) << health;
        EXPECT_EQ(eventsOf("health").back()["value"], before - 1);
        frames(1);
        EXPECT_FALSE(self.exists());
        EXPECT_FALSE(bar.exists()) << "the bar went with child 0";
    }
}

// Late in an endless game an enemy walks millions of units a frame (wave 2,868 halted the game:
// "position (-1.01815e+06, 21) is beyond what physics computes with"). It stops at the world's
// edge, far past the graveyard, and is removed with its bar the frame after; the game goes on.
TEST_F(EnemyMotion, AnEnemyLeavingTheWorldIsRemovedBeforePhysicsCannotHoldIt) {
    // In one frame of 0.02 s these speeds ask for 4,000 units, a million units and an infinite
    // step. Only the first would land within the bounds checked below without being stopped.
    for (const float speed : {2e5f, 5e7f, std::numeric_limits<float>::infinity()}) {
        gw::SceneObject& e = walker({0, 0, 0});
        auto& a = *e.getComponent<enemyAttribute>();
        const gw::Ref<gw::SceneObject> self(&e), bar(a.dinamicHealthBar);
        e.getComponent<enemyMotion>()->speed = speed;
        frames(1);
        ASSERT_FALSE(engine.halted()) << speed << ": " << engine.haltReasons().front();
        // The enemy may already be gone after this frame, so its position is read only while it
        // exists.
        if (self.exists()) {
            EXPECT_GE(std::fabs(e.position().x), 1000.0f) << speed; // far past the graveyard
            EXPECT_LE(std::fabs(e.position().x), 1e5f) << speed;    // far inside what physics takes
        }
        frames(5);
        EXPECT_FALSE(engine.halted()) << speed;
        EXPECT_FALSE(self.exists()) << speed;
        EXPECT_FALSE(bar.exists()) << speed;
    }
}

} // namespace
} // namespace gwtest
