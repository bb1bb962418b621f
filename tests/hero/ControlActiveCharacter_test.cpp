/*
 * Checks how the input axes become a hero's movement, facing and animation state. Each test spawns
 * an archer, sets the axes, runs whole frames and reads the hero back. Movement uses the axes of
 * the current frame, while facing and the run or idle state use those stored by the frame before,
 * so a result depends on the order in which axes are set and frames run.
 */
#include "../enemies/graveyard.hpp"

#include "platform/anim/animator.hpp"

namespace gwtest {
namespace {

using Controller = Graveyard;

void setAxes(gw::Engine& e, float h, float v) {
    e.input().setAxis("Horizontal", h);
    e.input().setAxis("Vertical", v);
}

TEST_F(Controller, FacingFollowsOneFrameLateMovementFollowsAtOnce) {
    gw::SceneObject& hero = spawnHero("Archer");
    auto& attr = *hero.getComponent<playerAttribute>();
    auto& anim = *hero.getComponent<gw::Animator>();
    // At speed 5 a frame of 0.02 s moves the hero 5 x 0.02 = 0.1 units, the distance used in the
    // table.
    attr.speed = 5;
    struct Step {
        float h, v;
        float dx, dy;
        float yaw;
        bool flip;
        const char* state;
    };
    const Step table[] = {
        {1, 0, 0.1f, 0, 0, false, "Idle"},   // first frame: stored axes are zero
        {-1, 0, -0.1f, 0, 0, false, "Run"},  // moves left, still faces right
        {-1, 0, -0.1f, 0, 180, true, "Run"}, // turns a frame later
        {0, 0, 0, 0, 180, true, "Run"},      // released: stops now, runs once more
        {0, 0, 0, 0, 180, true, "Idle"},     {1, 1, 0.1f, 0.1f, 180, true, "Idle"}, // diagonal, not normalised
    };
    int i = 0;
    for (const Step& s : table) {
        setAxes(engine, s.h, s.v);
        // The rows share one hero and build on each other, so each step is measured from where the
        // last one ended.
        const gw::Vec3 before = hero.position();
        frames(1);
        const gw::Vec3 after = hero.position();
        EXPECT_NEAR(after.x - before.x, s.dx, 1e-5) << "step " << i;
        EXPECT_NEAR(after.y - before.y, s.dy, 1e-5) << "step " << i;
        EXPECT_EQ(hero.rotation().y, s.yaw) << "step " << i;
        EXPECT_EQ(attr.flip, s.flip) << "step " << i;
        EXPECT_EQ(anim.state(), s.state) << "step " << i;
        ++i;
    }
}

TEST_F(Controller, AttackKeepsAStandingHeroOutOfIdle) {
    gw::SceneObject& hero = spawnHero("Archer");
    // With zero axes the hero would otherwise go to Idle, so the attack flag is what keeps the
    // state here.
    hero.getComponent<playerAttribute>()->attack = true;
    hero.getComponent<gw::Animator>()->play("Attack");
    setAxes(engine, 0, 0);
    frames(1);
    EXPECT_EQ(hero.getComponent<gw::Animator>()->state(), "Attack");
}

TEST_F(Controller, StatusFalseLeavesTheHeroAloneAndStoresNoAxes) {
    gw::SceneObject& hero = spawnHero("Archer");
    auto& attr = *hero.getComponent<playerAttribute>();
    setAxes(engine, 1, 0);
    frames(1); // stores (1, 0)
    attr.status = false;
    setAxes(engine, -1, 0);
    const gw::Vec3 before = hero.position();
    frames(3);
    EXPECT_EQ(hero.position().x, before.x);
    attr.status = true;
    // The live axis is still -1 here. Had the paused frames stored it, this frame would turn the
    // hero to flip true and yaw 180.
    frames(1); // decides by the (1, 0) stored before
    EXPECT_FALSE(attr.flip);
    EXPECT_EQ(hero.rotation().y, 0.0f);
}

} // namespace
} // namespace gwtest
