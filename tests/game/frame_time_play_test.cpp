// The shipped game played the same way at every frame time: what a player does with the stick
// and the attack button must not depend on the device's frame rate.
#include "game/common/ControlActiveCharacter.hpp"
#include "game/game_types.hpp"
#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace game;

namespace gwtest {
namespace {

// The shipped game scene in an engine of its own, seeded as a sim run is.
std::unique_ptr<gw::Engine> gameScene(std::uint64_t seed) {
    gw::registerEngineTypes();
    game::registerGameTypes();
    auto engine = std::make_unique<gw::Engine>(gw::Engine::Options{.seed = seed, .quietLog = true});
    engine->screen().setSize(1280, 720);
    engine->setAds(std::make_unique<gw::SimulatedAdsSdk>(nullptr));
    engine->setScenePaths(gw::scenePathsIn(std::string(GW_SOURCE_DIR) + "/scenes"));
    std::vector<std::string> errors;
    EXPECT_TRUE(engine->loadScene(1, &errors)) << (errors.empty() ? "" : errors.front());
    return engine;
}

// Frames of `dt` until `seconds` of game time have passed.
void playFor(gw::Engine& engine, double dt, double seconds) {
    while (engine.time().gameTime() + dt * 0.5 < seconds) engine.runFrame(dt);
}

TEST(FrameTimePlay, HoldingRightAndUpClimbsTheHillToTheTopLedgeAtEveryRate) {
    // The stair zones switch gravity off; a fall speed carried into them once sank the climb
    // at 24-30 fps while the stick lifted the hero by its own move each frame.
    for (std::uint64_t seed : {1, 2}) {
        for (int fps = 20; fps <= 240; ++fps) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(fps) + " fps");
            auto engine = gameScene(seed);
            const double dt = 1.0 / fps;
            playFor(*engine, dt, 1.0);
            engine->input().setAxis("Horizontal", 1);
            engine->input().setAxis("Vertical", 1);
            playFor(*engine, dt, 6.0);
            const gw::SceneObject* hero = ControlActiveCharacter::activeHero();
            ASSERT_NE(hero, nullptr);
            const gw::Vec3 p = hero->position();
            EXPECT_GT(p.x, 84.0f) << "on the top ledge, against the right wall";
            EXPECT_GT(p.y, 17.5f) << "standing on it (feet at 20), bobbing under the up stick";
            EXPECT_LT(p.y, 22.0f);
        }
    }
}

} // namespace
} // namespace gwtest
