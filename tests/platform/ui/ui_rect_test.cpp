#include "platform/ui/ui_rect.hpp"

#include "platform/core/engine.hpp"
#include "ui_probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace gw {
namespace {

ScreenRect rectOf(Engine& engine, const char* path) {
    const Screen& s = engine.screen();
    return engine.scene().findByPath(path)->getComponent<UiRect>()->screenRect(s.width(), s.height());
}

// The HUD is laid out for 1280 x 720: Stick 240 px square 40 px in from the bottom-left corner,
// Attack 200 px square 40 px in from the bottom-right, Pause 100 px square 20 px in from the
// top-right with an 80 px Icon centred on it.
TEST(UiLayout, CornerWidgetsKeepTheirCornersAndScaleByTheFitRule) {
    struct Case {
        int w, h;
        float scale;
    };
    const Case cases[] = {{1280, 720, 1.0f},
                          {1920, 1080, 1.5f},
                          {800, 480, 0.625f},
                          {2160, 1080, 1.5f} /* wider: height decides */,
                          {1280, 1024, 1.0f} /* taller */};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Engine engine(Engine::Options{.seed = 1, .quietLog = true});
        engine.screen().setSize(c.w, c.h);
        test::loadUiFixture(engine, "hud.json");
        const float k = c.scale, W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        constexpr float eps = 1e-3f;

        const ScreenRect stick = rectOf(engine, "/HUD/Stick");
        EXPECT_NEAR(stick.x, 40 * k, eps);
        EXPECT_NEAR(stick.y + stick.h, H - 40 * k, eps);
        EXPECT_NEAR(stick.w, 240 * k, eps);
        EXPECT_NEAR(stick.h, 240 * k, eps);

        const ScreenRect attack = rectOf(engine, "/HUD/Attack");
        EXPECT_NEAR(attack.x + attack.w, W - 40 * k, eps);
        EXPECT_NEAR(attack.y + attack.h, H - 40 * k, eps);
        EXPECT_NEAR(attack.w, 200 * k, eps);

        const ScreenRect pause = rectOf(engine, "/HUD/Pause");
        EXPECT_NEAR(pause.x + pause.w, W - 20 * k, eps);
        EXPECT_NEAR(pause.y, 20 * k, eps);

        const ScreenRect icon = rectOf(engine, "/HUD/Pause/Icon");
        EXPECT_NEAR(icon.centre().x, pause.centre().x, eps);
        EXPECT_NEAR(icon.centre().y, pause.centre().y, eps);
        EXPECT_NEAR(icon.w, 80 * k, eps);

        // A full-screen panel made for the reference covers the screen's middle without spilling.
        const ScreenRect shade = rectOf(engine, "/Overlay/Shade");
        EXPECT_LE(shade.w, W + eps);
        EXPECT_LE(shade.h, H + eps);
        EXPECT_NEAR(shade.centre().x, W / 2, eps);
    }
}

// A notched phone held sideways: the corner widgets keep their reference margins from the edges
// of the safe area, not of the screen, and scale to fit that area; insets that leave no room are
// ignored rather than folding the layout to nothing.
TEST(UiLayout, CornerWidgetsStayInsideTheSafeArea) {
    struct Case {
        const char* what;
        int w, h;
        SafeInsets in;
        SafeInsets used;
    };
    const Case cases[] = {
        {"no insets", 2340, 1080, {}, {}},
        {"notch left, home bar", 2340, 1080, {132, 0, 0, 63}, {132, 0, 0, 63}},
        {"notch right, both bars", 2340, 1080, {48, 30, 132, 63}, {48, 30, 132, 63}},
        {"negative counts as none", 1280, 720, {-20, 0, 0, -5}, {0, 0, 0, 0}},
        {"no room left", 1280, 720, {700, 0, 700, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine(Engine::Options{.seed = 1, .quietLog = true});
        engine.screen().setSize(c.w, c.h);
        engine.screen().setSafeInsets(c.in);
        test::loadUiFixture(engine, "hud.json");
        const float left = static_cast<float>(c.used.left), top = static_cast<float>(c.used.top);
        const float right = static_cast<float>(c.w - c.used.right), bottom = static_cast<float>(c.h - c.used.bottom);
        const float k = std::min((right - left) / 1280.0f, (bottom - top) / 720.0f);
        constexpr float eps = 1e-3f;

        const ScreenRect stick = rectOf(engine, "/HUD/Stick");
        EXPECT_NEAR(stick.x, left + 40 * k, eps);
        EXPECT_NEAR(stick.y + stick.h, bottom - 40 * k, eps);
        EXPECT_NEAR(stick.w, 240 * k, eps);
        const ScreenRect attack = rectOf(engine, "/HUD/Attack");
        EXPECT_NEAR(attack.x + attack.w, right - 40 * k, eps);
        EXPECT_NEAR(attack.y + attack.h, bottom - 40 * k, eps);
        const ScreenRect pause = rectOf(engine, "/HUD/Pause");
        EXPECT_NEAR(pause.x + pause.w, right - 20 * k, eps);
        EXPECT_NEAR(pause.y, top + 20 * k, eps);
        // A child follows its parent into the safe area.
        const ScreenRect icon = rectOf(engine, "/HUD/Pause/Icon");
        EXPECT_NEAR(icon.centre().x, pause.centre().x, eps);
        EXPECT_NEAR(icon.centre().y, pause.centre().y, eps);
    }
}

TEST(UiLayout, WorldCanvasWidgetsFollowTheirObjectThroughTheMainCamera) {
    Engine engine(Engine::Options{.seed = 1, .quietLog = true});
    engine.screen().setSize(1280, 720);
    test::loadUiFixture(engine, "world.json");
    // Orthographic size 360 on a 720 px screen: one world unit is one pixel. The camera sits at
    // (10, 5), the enemy at (30, -20), its bar's bottom-left corner 40 units above it.
    ScreenRect bar = rectOf(engine, "/Enemy/Bars/Health");
    EXPECT_NEAR(bar.x, 640 + 20, 1e-3);
    EXPECT_NEAR(bar.y + bar.h, 360 + 25 - 40, 1e-3);
    EXPECT_NEAR(bar.w, 100, 1e-3);
    EXPECT_NEAR(bar.h, 10, 1e-3);

    engine.scene().findByPath("/Enemy")->setPosition({40, -20, 0});
    bar = rectOf(engine, "/Enemy/Bars/Health");
    EXPECT_NEAR(bar.x, 640 + 30, 1e-3);
}

} // namespace
} // namespace gw
