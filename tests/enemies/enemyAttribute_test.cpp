#include "graveyard.hpp"

#include "enemies/hitEnemy.hpp"

#include "platform/anim/animator.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/ui/fill_image.hpp"

using namespace game;

namespace gwtest {
namespace {

using EnemyAttribute = Graveyard;

// The fill image sits on the bar's first child. Nothing is tested for null, so the bar must exist,
// which takes a frame after spawning.
float fillOf(const enemyAttribute& a) {
    return a.dinamicHealthBar->child(0)->getComponent<gw::FillImage>()->fillAmount();
}

// The fixture's enemy has a maximum of 3, so 7 falls back to 3. The correction happens during a
// frame, not at the assignment.
TEST_F(EnemyAttribute, HealthAboveMaximumIsClampedOnTheNextFrame) {
    auto& a = *spawnEnemy({}).getComponent<enemyAttribute>();
    a.Health = 7;
    frames(1);
    EXPECT_EQ(a.Health, 3.0f);
}

TEST_F(EnemyAttribute, DeathRunsEveryFrameSoundsOnceAndRemovesOneGameSecondLater) {
    gw::SceneObject& e = spawnEnemy({});
    auto& a = *e.getComponent<enemyAttribute>();
    auto& body = *e.getComponent<gw::Body2D>();
    frames(1);
    a.Health = 0; // exactly 0 is dead
    // Taken while the enemy is alive; after the removal only this handle may still be asked about
    // it.
    const gw::Ref<gw::SceneObject> ref(&e);
    frames(1);
    // Read after the frame that noticed the death, so the one second is counted from there.
    const double diedAt = engine.time().gameTime();
    EXPECT_EQ(body.gravityScale(), 10.0f);
    EXPECT_EQ(e.getComponent<gw::Animator>()->state(), "Dead");
    EXPECT_EQ(a.dinamicHealthBar->parent(), &e); // the bar goes with the enemy from now on
    // Set after the death, so the zero read later shows that dead frames go on stopping the body,
    // not just the first one.
    body.setVelocity({3, 3});
    frames(10);
    EXPECT_EQ(body.velocity().x, 0.0f) << "every dead frame stops the body";
    EXPECT_EQ(soundPlays(3), 1);
    EXPECT_EQ(eventsOf("death").size(), 1u);

    // Frozen: the removal waits, though the death block goes on.
    engine.time().setTimeScale(0);
    // With the time scale at 0 game time stands still, so a removal counted in frames or real time
    // would show up here.
    frames(200);
    ASSERT_TRUE(ref.exists());
    engine.time().setTimeScale(1);
    while (engine.time().gameTime() + kFrame < diedAt + 1.0 - 1e-6) frames(1);
    // The loop above stops with less than a frame to go; its 1e-6 absorbs rounding in the summed
    // time. Two more frames then cross the mark.
    EXPECT_TRUE(ref.exists()) << "still there just before one second has passed";
    frames(2);
    EXPECT_FALSE(ref.exists());
    EXPECT_EQ(soundPlays(3), 1);
}

TEST_F(EnemyAttribute, BarFollowsChildZeroShowsTheFractionAndReturnsUnderTheEnemyAtDeath) {
    gw::SceneObject& e = spawnEnemy({2, 0, 0});
    auto& a = *e.getComponent<enemyAttribute>();
    frames(1);
    gw::SceneObject& anchor = *e.child(0);
    ASSERT_TRUE(a.dinamicHealthBar.exists());
    EXPECT_EQ(a.dinamicHealthBar->parent(), &anchor);
    EXPECT_EQ(a.worldCanvas.get(), &find("/WorldCanvas"));

    // Under its anchor the bar goes with the enemy and shows every change of health.
    for (float x : {3.0f, 7.5f, -0.25f}) {
        e.setPosition({x, 1, 0});
        a.Health -= 0.5f;
        frames(1);
        EXPECT_EQ(a.dinamicHealthBar->parent(), &anchor);
        EXPECT_EQ(a.dinamicHealthBar->position(), anchor.position()) << x;
        EXPECT_EQ(fillOf(a), a.Health / a.maxHealth) << x;
    }

    // A hit hangs the bar under the world canvas; it still follows the enemy there.
    a.dinamicHealthBar->setParent(a.worldCanvas.get());
    a.Health = 1.5f;
    e.setPosition({-1, 4, 0});
    frames(1);
    EXPECT_EQ(a.dinamicHealthBar->parent(), &find("/WorldCanvas"));
    EXPECT_EQ(a.dinamicHealthBar->position(), anchor.position());
    EXPECT_EQ(fillOf(a), 0.5f);

    a.Health = -2; // below zero shows an empty bar
    frames(1);
    EXPECT_EQ(fillOf(a), 0.0f);
    EXPECT_EQ(a.dinamicHealthBar->parent(), &e);
}

TEST_F(EnemyAttribute, AnEnemyRemovedAfterAHitTakesItsBarAlong) {
    // A hit hangs the bar under the world canvas; however the enemy then leaves (removed by the
    // world's bounds, or hit again in the frame it reaches the stone), no bar stays behind.
    spawnHero("Archer", {0, 300, 0});
    frames(1);
    // Counted with the hero present but no enemy, so a return to this number means that enemy, bar
    // and anything else they created are gone.
    const std::size_t before = scene().liveObjectCount();
    for (bool atStone : {false, true}) {
        gw::SceneObject& e = spawnEnemy({float(atStone) * 10, 0, 0});
        frames(1);
        hitEnemy(e);
        // Copied out of the component first, because the component disappears with its enemy.
        const gw::Ref<gw::SceneObject> bar(e.getComponent<enemyAttribute>()->dinamicHealthBar);
        ASSERT_EQ(bar->parent(), &find("/WorldCanvas"));
        if (atStone) {
            // Contact with the stone and the second hit fall in the same frame, before pending
            // removals are checked by the frame below.
            enter(*e.getComponent<enemyMotion>(), find("/TombStone"));
            hitEnemy(e);
        } else {
            scene().destroy(e);
        }
        frames(1);
        EXPECT_FALSE(bar.exists()) << (atStone ? "stone" : "removed");
        EXPECT_EQ(scene().liveObjectCount(), before) << (atStone ? "stone" : "removed");
    }
}

// Contact begins (+) and ends (-) with an enemy, or with something else (o); flag and count after.
struct CrowdCase {
    const char* name;
    bool startFlag;
    int startCount;
    const char* steps;
    bool flag;
    int count;
};

class Crowding : public Graveyard, public testing::WithParamInterface<CrowdCase> {};

// A begin raises the count and sets the flag only while the flag is clear, and an end undoes both
// only while it is set. "++-" from 1 goes to 2, stays at 2 and returns to 1 with the flag clear.
TEST_P(Crowding, CountsBeginsAndEndsWithEnemiesOnly) {
    const CrowdCase& c = GetParam();
    auto& a = *spawnEnemy({}).getComponent<enemyAttribute>();
    gw::SceneObject& other = spawnEnemy({50, 0, 0});
    a.isTriggersEnemy = c.startFlag;
    a.countISTriggersEnemy = c.startCount;
    for (const char* s = c.steps; *s; ++s) {
        if (*s == '+') enter(a, other);
        if (*s == '-') exit(a, other);
        // Begins and ends contact with the rock in one step, so "o+o" must come out the same as
        // "+".
        if (*s == 'o') {
            enter(a, find("/Rock"));
            exit(a, find("/Rock"));
        }
    }
    EXPECT_EQ(a.isTriggersEnemy, c.flag);
    EXPECT_EQ(a.countISTriggersEnemy, c.count);
}

// The last two rows start from states that the sign strings alone do not reach: a count of 4
// blocks the flag, and a set flag with a count of 1 survives an end. GoogleTest uses the names as
// test suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, Crowding,
                         testing::Values(CrowdCase{"FirstBeginCounts", false, 1, "+", true, 2},
                                         CrowdCase{"SecondBeginWhileSetIsIgnored", false, 1, "++", true, 2},
                                         CrowdCase{"FirstEndClears", false, 1, "++-", false, 1},
                                         CrowdCase{"EndWhileClearIsIgnored", false, 1, "+--", false, 1},
                                         CrowdCase{"OtherObjectsDoNotCount", false, 1, "o+o", true, 2},
                                         CrowdCase{"StoredCountFourNeverSetsTheFlag", false, 4, "+", false, 4},
                                         CrowdCase{"FlagSetWithCountOneNeverClears", true, 1, "-", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gwtest
