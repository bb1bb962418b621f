/*
 * Checks how a camera turns pixels into world positions and back, and which camera counts as the
 * main one. The orthographic size is half the visible height in world units, the width follows
 * from the screen's aspect, and the camera's position is the centre of the view. Each test builds
 * its own engine, so no cameras carry over.
 */
#include "platform/screen/camera.hpp"

#include "platform/core/engine.hpp"

#include <gtest/gtest.h>

namespace gw {
namespace {

TEST(Camera, ScreenToWorldMapsCornersByOrthographicSizeAndAspect) {
    Engine engine(Engine::Options{.seed = 1, .quietLog = true});
    SceneObject* o = engine.scene().createObject("Cam");
    o->setPosition({4, -2, -10});
    auto* cam = o->addComponent<Camera>();
    cam->setOrthographicSize(49);
    // 1280 x 720: half height 49, half width 49 * 16 / 9.
    const float halfW = 49.0f * 1280 / 720;
    struct Case {
        Vec2 pixel, world;
    };
    // Pixel y grows downwards while world y grows upwards: pixel (0, 0) is the top left corner,
    // about (-83.11, 47) in the world, as halfW is about 87.11.
    const Case cases[] = {{{640, 360}, {4, -2}},
                          {{0, 0}, {4 - halfW, -2 + 49}},
                          {{1280, 720}, {4 + halfW, -2 - 49}},
                          {{1280, 0}, {4 + halfW, -2 + 49}}};
    for (const Case& c : cases) {
        const Vec2 w = cam->screenToWorld(c.pixel, 1280, 720);
        EXPECT_NEAR(w.x, c.world.x, 1e-3) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(w.y, c.world.y, 1e-3) << c.pixel.x << "," << c.pixel.y;
    }
}

TEST(Camera, WorldToScreenUndoesScreenToWorldOnEveryScreen) {
    Engine engine(Engine::Options{.seed = 1, .quietLog = true});
    SceneObject* o = engine.scene().createObject("Cam");
    o->setPosition({-7.5f, 3, 0});
    auto* cam = o->addComponent<Camera>();
    cam->setOrthographicSize(44.46609f);
    const int screens[][2] = {{1280, 720}, {1920, 1080}, {800, 480}, {2160, 1080}, {1080, 2160}};
    // Some pixels lie outside the smaller screens, such as y = 700 on 800 x 480, so the round trip
    // also fails if either conversion clamps to the screen.
    const Vec2 pixels[] = {{0, 0}, {13.5f, 700}, {399, 1}, {640, 360}, {1079, 479}};
    for (const auto& s : screens) {
        for (Vec2 p : pixels) {
            const Vec2 back = cam->worldToScreen(cam->screenToWorld(p, s[0], s[1]), s[0], s[1]);
            EXPECT_NEAR(back.x, p.x, 1e-2) << s[0] << "x" << s[1];
            EXPECT_NEAR(back.y, p.y, 1e-2) << s[0] << "x" << s[1];
        }
    }
    // An empty (minimised) screen gives finite values, not a division by zero.
    const Vec2 w = cam->screenToWorld({10, 10}, 0, 0);
    // The result is the camera's own position, compared exactly because no offset may be added.
    EXPECT_EQ(w.x, -7.5f);
    EXPECT_EQ(w.y, 3.0f);
}

TEST(Camera, MainIsTheFirstActiveTaggedCameraElseTheFirstCamera) {
    Engine engine(Engine::Options{.seed = 1, .quietLog = true});
    Scene& s = engine.scene();
    EXPECT_EQ(Camera::main(s), nullptr);
    auto* plain = s.createObject("Plain")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(s), plain);
    // Both decoys are made before the real main camera, so a search that stops at the first tagged
    // object, without checking for activity and a camera, picks the wrong one.
    SceneObject* hidden = s.createObject("Hidden");
    hidden->setTag("MainCamera");
    hidden->addComponent<Camera>();
    hidden->setActive(false);
    SceneObject* taggedNoCamera = s.createObject("Light");
    taggedNoCamera->setTag("MainCamera");
    SceneObject* mainObj = s.createObject("Main");
    mainObj->setTag("MainCamera");
    auto* main = mainObj->addComponent<Camera>();
    EXPECT_EQ(Camera::main(s), main);
    // No active tagged camera is left, so the choice falls back to the untagged one.
    mainObj->setActive(false);
    EXPECT_EQ(Camera::main(s), plain);
}

} // namespace
} // namespace gw
