#include "../enemies/graveyard.hpp"

#include "hero/arrowAndMageDefault.hpp"
#include "hero/cellScene.hpp"
#include "platform/physics/body2d.hpp"

using namespace game;

namespace gwtest {
namespace {

class Projectile : public Graveyard {
protected:
    // The single frame lets the projectile do its first-frame work, which includes choosing its
    // lifetime, so the hero must already be active.
    gw::SceneObject& shoot(const char* templ, gw::Vec3 at = {0, 200, 0}) {
        gw::SceneObject& p = *scene().clone(*scene().findTemplate(templ), at);
        frames(1);
        return p;
    }
    // Living enemies far apart, past their first frame, standing still (no start delay yet).
    std::vector<gw::SceneObject*> enemies(int n) {
        std::vector<gw::SceneObject*> out;
        // Enemies stand at x -300, -280, -260 and so on, well below the projectile's default
        // height of 200, so no contact happens but those a test makes itself.
        for (int i = 0; i < n; ++i) out.push_back(&spawnEnemy({float(i) * 20 - 300, -300, 0}));
        frames(1);
        return out;
    }
    static float health(gw::SceneObject* e) { return e->getComponent<enemyAttribute>()->Health; }
    // Both values are needed for the crowd rule: the flag with a lower count is not enough.
    static void crowd(gw::SceneObject* e) {
        e->getComponent<enemyAttribute>()->isTriggersEnemy = true;
        e->getComponent<enemyAttribute>()->countISTriggersEnemy = 2;
    }
};

TEST_F(Projectile, ArrowHitsOnlyTheFirstLivingEnemyItTouches) {
    spawnHero("Archer");
    auto es = enemies(3);
    es[0]->getComponent<enemyAttribute>()->Health = 0;
    gw::SceneObject& arrow = shoot("Arrow");
    // The arrow is freed in the last frame of this test, after which the plain reference must not
    // be used. The Ref can still be asked whether the object exists.
    const gw::Ref<gw::SceneObject> ref(&arrow);
    auto& c = *arrow.getComponent<arrowAndMageDefault>();
    enter(c, find("/Rock")); // not an enemy: flies on
    enter(c, *es[0]);        // dead: flies on
    EXPECT_FALSE(arrow.destroyPending());
    enter(c, *es[1]);
    enter(c, *es[2]); // same frame, destruction still pending
    EXPECT_EQ(health(es[1]), 2.0f);
    EXPECT_EQ(health(es[2]), 3.0f);
    EXPECT_EQ(soundPlays(6), 1);
    EXPECT_EQ(eventsOf("hit").size(), 1u);
    EXPECT_EQ(es[1]->getComponent<enemyAttribute>()->dinamicHealthBar->parent(), &find("/WorldCanvas"));
    frames(1);
    EXPECT_FALSE(ref.exists());
}

TEST_F(Projectile, BoltHitsAtMostThreeInACrowdAndEveryLoneOne) {
    spawnHero("Mage");
    auto es = enemies(7);
    for (int i = 0; i < 4; ++i) crowd(es[i]);
    es[4]->getComponent<enemyAttribute>()->isTriggersEnemy = true; // flag set, count 1: ignored
    gw::SceneObject& bolt = shoot("Bolt");
    auto& c = *bolt.getComponent<arrowAndMageDefault>();
    for (gw::SceneObject* e : es) enter(c, *e);
    // The first three crowd members drop from 3 to 2 and the fourth is spared. The fifth, flagged
    // with too low a count, is untouched, and the two lone ones are hit even though the crowd
    // limit is used up.
    const float expected[] = {2, 2, 2, 3, 3, 2, 2};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(health(es[i]), expected[i]) << i;
    EXPECT_TRUE(bolt.destroyPending());
}

TEST_F(Projectile, AHitBoltTouchesNothingInTheLaterStepsOfItsFrame) {
    // A long frame runs several physics steps before the destruction at its end: the hit's own
    // step counts whole, the steps after it nothing, so a bolt hits as much at any frame time.
    spawnHero("Mage");
    auto es = enemies(3);
    gw::SceneObject& bolt = shoot("Bolt");
    auto& c = *bolt.getComponent<arrowAndMageDefault>();
    enter(c, *es[0]);
    enter(c, *es[1]);                             // the same step: a lone enemy too, hit
    static_cast<gw::Component&>(c).fixedUpdate(); // the frame's next step
    enter(c, *es[2]);
    EXPECT_EQ(health(es[0]), 2.0f);
    EXPECT_EQ(health(es[1]), 2.0f);
    EXPECT_EQ(health(es[2]), 3.0f);
    EXPECT_EQ(eventsOf("hit").size(), 2u);
}

TEST_F(Projectile, LifeTimeFollowsTheActiveClassAtTheFirstFrame) {
    struct Case {
        const char* hero;
        const char* shot;
        int lifeFrames;
    };
    // Frames are counted after the one run by shoot. The same arrow ends after about 21 frames
    // under an archer and does not time out under a warrior, so the hero decides.
    const Case table[] = {{"Archer", "Arrow", 21}, {"Mage", "Bolt", 15}, {"Warrior", "Arrow", -1}};
    for (const Case& c : table) {
        gw::SceneObject& hero = spawnHero(c.hero);
        const gw::Ref<gw::SceneObject> ref(&shoot(c.shot));
        int f = 0;
        while (ref.exists() && f < 100) {
            frames(1);
            ++f;
        }
        if (c.lifeFrames < 0) EXPECT_TRUE(ref.exists()) << "never timed out under a warrior";
        else EXPECT_NEAR(f, c.lifeFrames, 1) << c.hero;
        // An arrow without a lifetime would stay for the rest of the test, so it is removed by
        // hand, along with the hero, and one frame completes the destruction.
        if (ref.exists()) scene().destroy(*ref.get());
        scene().destroy(hero);
        frames(1);
    }
}

TEST_F(Projectile, ObeysTheClassOfTheActiveHeroAtEachContact) {
    spawnHero("Archer");
    auto es = enemies(2);
    gw::SceneObject& arrow = shoot("Arrow");
    spawnHero("Mage"); // swapped while the arrow flies: the lone-enemy rule applies
    auto& c = *arrow.getComponent<arrowAndMageDefault>();
    // Under the archer's rule the second contact would leave its enemy at 3. Both enemies at 2
    // show that the class is read at contact time.
    enter(c, *es[0]);
    enter(c, *es[1]);
    EXPECT_EQ(health(es[0]), 2.0f);
    EXPECT_EQ(health(es[1]), 2.0f);
}

TEST_F(Projectile, LoneBoltHitClearsTouchedCells) {
    gw::SceneObject& set = *scene().createObject("CellA");
    set.setTag("cell");
    // One cell starts touched and the other untouched, which shows that the hit resets the flag
    // rather than toggling it.
    set.addComponent<cellScene>()->isTouch = true;
    gw::SceneObject& clear = *scene().createObject("CellB");
    clear.setTag("cell");
    clear.addComponent<cellScene>();
    spawnHero("Mage");
    auto es = enemies(1);
    gw::SceneObject& bolt = shoot("Bolt");
    enter(*bolt.getComponent<arrowAndMageDefault>(), *es[0]);
    EXPECT_FALSE(set.getComponent<cellScene>()->isTouch);
    EXPECT_FALSE(clear.getComponent<cellScene>()->isTouch);
    EXPECT_TRUE(bolt.destroyPending());
}

TEST_F(Projectile, PushedAlongItsOwnRightAxisEveryStep) {
    spawnHero("Archer");
    for (float yaw : {0.0f, 180.0f}) {
        gw::SceneObject& arrow = *scene().clone(*scene().findTemplate("Arrow"), {0, 400, 0});
        arrow.setRotation({0, yaw, 0});
        frames(2);
        const float vx = arrow.getComponent<gw::Body2D>()->velocity().x;
        // A yaw of 180 turns the right axis toward negative x, so the sign is flipped before the
        // comparison.
        EXPECT_GT(yaw == 0 ? vx : -vx, 0.0f) << yaw;
        scene().destroy(arrow);
    }
}

TEST_F(Projectile, ArrowKeepsGainingSpeedForItsWholeLife) {
    // Pushed anew every step, an arrow's step grows by impulse / mass x step every step, far
    // past speeds a physics engine clips by default (two units a step).
    spawnHero("Archer");
    gw::SceneObject& arrow = *scene().clone(*scene().findTemplate("Arrow"), {0, 400, 0});
    const gw::Ref<gw::SceneObject> ref(&arrow);
    // Each step adds 20 / mass to the velocity, and so that times the frame time to the distance
    // covered per step. A mass of 1 would give 20 x 0.02 = 0.4 units more each step.
    const float growth = 20.0f / arrow.getComponent<gw::Body2D>()->mass() * float(kFrame);
    std::vector<float> steps;
    float x = arrow.position().x;
    while (ref.exists()) {
        frames(1);
        // The arrow may be destroyed during the frame just run, so its position must not be read
        // before this check.
        if (!ref.exists()) break;
        steps.push_back(arrow.position().x - x);
        x = arrow.position().x;
    }
    // Without a minimum count, an arrow that vanished early would let the loop below pass with
    // little or nothing compared.
    ASSERT_GE(steps.size(), 20u);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i] - steps[i - 1], growth, growth * 1e-3f) << "step " << i << ": " << steps[i];
    // The last step must be far beyond the two-unit limit, or a clipped speed could go unnoticed.
    EXPECT_GT(steps.back(), 8.0f);
}

} // namespace
} // namespace gwtest
