// Enemies many times faster than the shipped templates (fast enough to pass a stair trigger
// between two physics steps) still go down every staircase: each one falls into the grave, dies
// or costs its point at the stone; none walks on at ledge height past the stone.
#include "real_game.hpp"

#include "enemies/enemyMotion.hpp"
#include "flow/GameManager.hpp"

#include <map>
#include <set>

using namespace game;

namespace gwtest {
namespace {

constexpr float kStoneX = -46;
constexpr float kGround = -36;

class FastEnemies : public RealGame, public ::testing::WithParamInterface<double> {};

TEST_P(FastEnemies, AtTwentyTimesTheirSpeedEveryEnemyReachesTheGraveItsDeathOrTheStone) {
    const double dt = GetParam();
    loadScene(1);
    for (const char* kind : {"boy", "girl", "frightened", "punk"})
        engine.scene().findTemplate(kind)->getComponent<enemyMotion>()->speed *= 20;
    GameManager& manager = *object("/Managers/GameManager").getComponent<GameManager>();
    constexpr std::int32_t kHealth = 1'000'000;
    manager.PlayerHealth = kHealth;

    std::map<std::string, gw::Vec3> lastSeen;
    for (double t = 0; t < 120; t += dt) {
        engine.runFrame(dt);
        for (gw::SceneObject* e : engine.scene().findAllWithTag("Enemy")) {
            const gw::Vec3 p = e->position();
            lastSeen[e->describe()] = p;
            // Past the stone an enemy is either falling or gone: never walking on above ground.
            if (p.x < kStoneX - 10) {
                ASSERT_LT(p.y, kGround - 2) << e->describe() << " walks on at (" << p.x << ", " << p.y << ")";
            }
        }
    }
    ASSERT_GT(lastSeen.size(), 30u);

    std::set<std::string> died;
    for (const auto& d : events("death")) died.insert(d["object"].get<std::string>());
    int atStone = 0, fell = 0;
    for (const auto& [name, p] : lastSeen) {
        bool live = false;
        for (gw::SceneObject* e : engine.scene().findAllWithTag("Enemy")) live = live || e->describe() == name;
        if (live || died.count(name)) continue; // still on its way, or killed
        if (p.y < kGround - 20) {
            ++fell; // into the grave, then below the world
        } else {
            EXPECT_NEAR(p.x, kStoneX, 10) << name << " left the game at (" << p.x << ", " << p.y << ")";
            EXPECT_LT(p.y, kGround + 3) << name;
            ++atStone;
        }
    }
    EXPECT_EQ(kHealth - manager.PlayerHealth, atStone) << "every enemy at the stone costs one point";
    EXPECT_GT(fell, 0) << "boys and girls drop into the grave";
    EXPECT_GT(atStone, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FastEnemies, ::testing::Values(1.0 / 60, 1.0 / 30, 0.05));

} // namespace
} // namespace gwtest
