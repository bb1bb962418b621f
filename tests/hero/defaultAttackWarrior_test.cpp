/*
 * Checks the warrior's hit zone, the hero's first child object, by switching it on and handing it
 * contacts. The first touch of an activation decides: an enemy loses two health points and the
 * zone switches itself off, while anything else uses up that activation. Switching the zone on
 * again gives it a new first touch.
 */
#include "../enemies/graveyard.hpp"

#include "hero/defaultAttackWarrior.hpp"

#include <algorithm>

using namespace game;

namespace gwtest {
namespace {

using HitZone = Graveyard;

TEST_F(HitZone, HitsTheFirstEnemyEvenADeadOneAndSwitchesOff) {
    gw::SceneObject& hero = spawnHero("Warrior");
    gw::SceneObject& a = spawnEnemy({-300, -300, 0});
    gw::SceneObject& b = spawnEnemy({-280, -300, 0});
    frames(1);
    a.getComponent<enemyAttribute>()->Health = 0;
    gw::SceneObject& zone = *hero.child(0);
    zone.setActive(true);
    auto& c = *zone.getComponent<defaultAttackWarrior>();
    enter(c, a);
    // Health goes from 0 to -2, so a dead enemy still takes the hit and uses up the strike.
    EXPECT_EQ(a.getComponent<enemyAttribute>()->Health, -2.0f);
    EXPECT_FALSE(zone.activeSelf());
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "testAttack"), logLines.end());
    zone.setActive(true);
    enter(c, b);
    EXPECT_EQ(b.getComponent<enemyAttribute>()->Health, 1.0f);
}

// A first touch of something else used to block every later strike of the hero; now it blocks
// only the rest of that activation.
TEST_F(HitZone, ANonEnemyFirstTouchBlocksOnlyThatActivation) {
    gw::SceneObject& hero = spawnHero("Warrior");
    gw::SceneObject& e = spawnEnemy({-300, -300, 0});
    frames(1);
    gw::SceneObject& zone = *hero.child(0);
    auto& c = *zone.getComponent<defaultAttackWarrior>();
    zone.setActive(true);
    enter(c, find("/Rock"));
    enter(c, e);
    EXPECT_EQ(e.getComponent<enemyAttribute>()->Health, 3.0f) << "within one activation only a first touch hits";
    EXPECT_TRUE(zone.activeSelf());
    // The zone is still on after the rock, so it has to go off first for the next call to start a
    // new activation.
    zone.setActive(false);
    zone.setActive(true);
    enter(c, e);
    EXPECT_EQ(e.getComponent<enemyAttribute>()->Health, 1.0f);
}

} // namespace
} // namespace gwtest
