// Input in the very first frame of the shipped game scene: taps are delivered before first-frame
// hooks, so a component must not need its start() to have run to take one (a hero button tapped
// at once by a player, a script or the autoplay bot broke a contract and lost the tap).

#include "hero/ControlActiveCharacter.hpp"
#include "hero/playerAttribute.hpp"
#include "game/game_types.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;

namespace {

TEST(FirstFrameInput, AHeroButtonTappedBeforeTheFirstFrameSpawnsTheHero) {
    gw::registerEngineTypes();
    game::registerGameTypes();
    gw::Engine engine(gw::Engine::Options{.seed = 5, .quietLog = true});
    engine.setScenePaths(gw::scenePathsIn(GW_SOURCE_DIR "/scenes"));
    std::vector<std::string> errors;
    ASSERT_TRUE(engine.loadScene(1, &errors)) << errors.front();
    for (const char* button : {"/HUD/SelectArcher", "/HUD/SelectMage", "/HUD/SelectWarrior"})
        ASSERT_NE(engine.scene().findByPath(button), nullptr) << button << " is not in the shipped scene";

    gw::InputAction tap;
    tap.kind = gw::InputAction::Kind::Tap;
    tap.target = "/HUD/SelectMage";
    std::string problem;
    ASSERT_TRUE(gw::applyInputAction(engine, tap, problem)) << problem;
    engine.runFrame(1.0 / 60);
    engine.runFrame(1.0 / 60);

    ASSERT_NE(ControlActiveCharacter::activeHero(), nullptr);
    EXPECT_TRUE(engine.failures().empty()) << engine.failures().front();
    // The tapped hero is the one: the game's starting hero does not join it.
    std::vector<std::string> heroes;
    engine.scene().forEachWithTag("Player", [&](gw::SceneObject& o) { heroes.push_back(o.name()); });
    EXPECT_EQ(heroes.size(), 1u) << testing::PrintToString(heroes);
    EXPECT_EQ(ControlActiveCharacter::activeHero()->getComponent<playerAttribute>()->_classCharacter,
              classCharacter::Mage);
    // One marker and glow, the active hero's: the starting archer's came off with it.
    for (const char* button : {"/HUD/SelectArcher", "/HUD/SelectMage", "/HUD/SelectWarrior"}) {
        const gw::SceneObject& o = *engine.scene().findByPath(button);
        const bool chosen = std::string(button) == "/HUD/SelectMage";
        EXPECT_EQ(o.child(0)->activeSelf(), chosen) << button;
        EXPECT_EQ(o.child(1)->activeSelf(), chosen) << button;
    }
}

} // namespace
