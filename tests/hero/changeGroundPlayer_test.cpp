/*
 * Checks how ground and stairs change a hero's gravity and speed. A short delay after spawning,
 * the component sets the hero up by the shared statusGround flag. Later contacts switch that flag:
 * staying on stairs clears it and grants a speed bonus, and the end of a contact sets it again and
 * takes the bonus back.
 */
#include "../enemies/graveyard.hpp"

#include "hero/changeGroundPlayer.hpp"
#include "platform/physics/body2d.hpp"

using namespace game;

namespace gwtest {
namespace {

using Stairs = Graveyard;

TEST_F(Stairs, SetUpAfterAFewHundredthsFollowsTheGroundFlag) {
    for (bool ground : {true, false}) {
        ControlActiveCharacter::instance->statusGround = ground;
        gw::SceneObject& hero = spawnHero("Archer");
        auto& attr = *hero.getComponent<playerAttribute>();
        attr.speed = 9;
        frames(3); // first frame, then 0.04 s: not yet
        EXPECT_EQ(attr.speed, 9.0f);
        frames(1);
        EXPECT_EQ(hero.getComponent<gw::Body2D>()->gravityScale(), ground ? 20.0f : 0.0f);
        EXPECT_EQ(attr.speed, ground ? 5.0f : 9.0f) << "the stairs keep the template speed";
        scene().destroy(hero);
    }
}

TEST_F(Stairs, BonusOnceOnStairsTakenBackOnceByAnyContactEnd) {
    gw::SceneObject& hero = spawnHero("Archer");
    // The delayed setup must be over before speed is set to 7, as on the ground it would overwrite
    // it with 5.
    frames(5);
    auto& ground = *hero.getComponent<changeGroundPlayer>();
    auto& attr = *hero.getComponent<playerAttribute>();
    auto& body = *hero.getComponent<gw::Body2D>();
    attr.speed = 7;
    stay(ground, find("/Rock")); // not stairs: ignored
    EXPECT_EQ(attr.speed, 7.0f);
    // Three contacts give one bonus: 7 x 1.3 = 9.1, not 7 x 1.3 x 1.3 x 1.3 = 15.4.
    for (int i = 0; i < 3; ++i) stay(ground, find("/HeroSteps"));
    EXPECT_EQ(attr.speed, 7.0f * 1.3f);
    EXPECT_FALSE(ControlActiveCharacter::instance->statusGround);
    EXPECT_EQ(body.gravityScale(), 0.0f);
    EXPECT_EQ(body.constraints(), gw::kFreezeRotation);

    exit(ground, find("/Rock")); // the end of any contact, stairs or not
    // The comparison is exact, so the expected value repeats the multiplication and division,
    // whose float result need not be exactly 7.
    EXPECT_EQ(attr.speed, 7.0f * 1.3f / 1.3f);
    EXPECT_TRUE(ControlActiveCharacter::instance->statusGround);
    EXPECT_EQ(body.gravityScale(), 20.0f);
    const float back = attr.speed;
    exit(ground, find("/Stair")); // no bonus to take back
    EXPECT_EQ(attr.speed, back);
    stay(ground, find("/Stair"));
    EXPECT_EQ(attr.speed, back * 1.3f);
}

} // namespace
} // namespace gwtest
