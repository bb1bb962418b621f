#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/screen/camera.hpp"
#include "ui_probe.hpp"

#include <gtest/gtest.h>

namespace gw {
namespace {

// Camera at the origin, orthographic size 10 on 1280 x 720. Far (z 5) spans 0..4 x -2..2, Near
// (z -1) 1..3 x -1..1; Flipped stands at (-5, 0) turned half about y, so its box, offset 1 to its
// right, sits at (-6, 0); Ground (z -5, no tap hook) spans everything; Hidden is inactive at
// (-8, -8); the HUD's Corner widget covers the bottom-left 400 x 200 px.
TEST(WorldTap, GoesThroughTheMainCameraToTheNearestTappableShape) {
    Engine engine(Engine::Options{.seed = 2, .quietLog = true});
    engine.screen().setSize(1280, 720);
    registerEngineTypes();
    ASSERT_NE(TypeRegistry::global().find("BoxShape2D"), nullptr) << "the engine types leave out box shapes";
    test::loadUiFixture(engine, "world_tap.json");
    const Camera* cam = Camera::main(engine.scene());
    ASSERT_NE(cam, nullptr);

    struct Case {
        Vec2 world;
        const char* expect;
    };
    const Case cases[] = {
        {{2.5f, 0.5f}, "Near tap"},     // both boxes: Near is nearer the camera
        {{3.5f, 1.5f}, "Far tap"},      // Far only
        {{-6.0f, 0.2f}, "Flipped tap"}, // the offset turned with the object
        {{-4.0f, 0.0f}, nullptr},       // where the offset would be unturned
        {{-8.0f, -8.0f}, nullptr},      // under the widget, and Hidden is inactive anyway
        {{9.0f, 8.0f}, nullptr},        // only Ground, which has no tap hook
    };
    for (const Case& c : cases) {
        test::UiProbe::log().clear();
        const Vec2 px = cam->worldToScreen(c.world, 1280, 720);
        test::queuePointer(engine, PointerEvent::Kind::Tap, 0, px.x, px.y);
        engine.runFrame(1.0 / 60);
        const auto expected = c.expect ? std::vector<std::string>{c.expect} : std::vector<std::string>{};
        EXPECT_EQ(test::UiProbe::log(), expected) << c.world.x << "," << c.world.y;
    }

    // The widget was what blocked the last-but-one tap: hidden, the tap reaches the world again,
    // and Hidden shown takes it.
    engine.scene().findByPath("/HUD")->setActive(false);
    engine.scene().findByPath("/Hidden")->setActive(true);
    test::UiProbe::log().clear();
    const Vec2 px = cam->worldToScreen({-8, -8}, 1280, 720);
    test::queuePointer(engine, PointerEvent::Kind::Tap, 0, px.x, px.y);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(test::UiProbe::log(), (std::vector<std::string>{"Hidden tap"}));
    EXPECT_TRUE(engine.failures().empty());
}

} // namespace
} // namespace gw
