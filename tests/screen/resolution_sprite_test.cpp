// Camera fit: the listed screen sizes set the main camera's size every frame; any other screen,
// the listed ones in portrait included, leaves the camera alone.
#include "screen/resolutionSprite.hpp"

#include "game/game_types.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/screen/camera.hpp"

#include <gtest/gtest.h>

using namespace game;

namespace {

class CameraFit : public ::testing::Test {
protected:
    // Both type registrations come first because the objects built below use engine and game
    // components.
    CameraFit() {
        gw::registerEngineTypes();
        game::registerGameTypes();
        gw::SceneObject* cam = engine.scene().createObject("Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<gw::Camera>();
        engine.scene().createObject("Fit")->addComponent<resolutionSprite>();
    }
    gw::Engine engine{gw::Engine::Options{.seed = 7, .quietLog = true}};
    gw::Camera* camera = nullptr;
};

TEST_F(CameraFit, ListedScreensSetTheirSizeAndOthersKeepTheScenes) {
    struct Case {
        int w, h;
        float size;
    };
    // This differs from the three fitted sizes (49, 52 and 44.46609), so a camera left alone can
    // be told from one that was set.
    const float kept = 7.5f;
    // 1600 x 900 has the same 16:9 shape as 1280 x 720 yet keeps 7.5, and 1280 x 721 is one pixel
    // off, so only exact sizes count, not proportions.
    const Case cases[] = {
        {1280, 720, 49},         {1920, 1080, 49},        {2560, 1440, 49},   {800, 480, 52},
        {2160, 1080, 44.46609f}, {2960, 1440, 44.46609f}, {1080, 2160, kept}, {720, 1280, kept},
        {480, 800, kept},        {1600, 900, kept},       {1280, 721, kept},
    };
    for (const Case& c : cases) {
        // The cases share one camera: without this reset, 1080 x 2160 would still see the 44.46609
        // left by 2960 x 1440.
        camera->setOrthographicSize(kept);
        engine.screen().setSize(c.w, c.h);
        engine.runFrame(1.0 / 60);
        EXPECT_EQ(camera->orthographicSize(), c.size) << c.w << " x " << c.h;
    }
}

TEST_F(CameraFit, ASizeSetElsewhereLastsUntilTheNextFrameAndAResizeIsFollowed) {
    engine.screen().setSize(800, 480);
    engine.runFrame(1.0 / 60);
    // The screen stays at 800 x 480 here, so the return to 52 shows that the fit does not wait for
    // a resize.
    camera->setOrthographicSize(3);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(camera->orthographicSize(), 52.0f);
    engine.screen().setSize(2960, 1440);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(camera->orthographicSize(), 44.46609f);
}

} // namespace
