#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/input/joystick.hpp"
#include "platform/ui/button.hpp"
#include "ui_probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace gw {
namespace {

using Kind = PointerEvent::Kind;
using Log = std::vector<std::string>;

class PointerDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        engine.screen().setSize(1280, 720);
        test::loadUiFixture(engine, "hud.json");
    }
    void frame() { engine.runFrame(1.0 / 60); }
    Log& log() { return test::UiProbe::log(); }

    Engine engine{Engine::Options{.seed = 3, .quietLog = true}};
};

// At 1280 x 720 the canvas scale is 1: Pause spans x 1160..1260, y 20..120 (its Icon 1170..1250,
// 30..110); Attack x 1040..1240, y 480..680; Stick x 40..280, y 440..680.
TEST_F(PointerDispatch, TapOnAButtonRunsItsCommandUnlessBlockedOrNotInteractable) {
    test::queuePointer(engine, Kind::Tap, 0, 1210, 70); // on the Icon: bubbles to the button
    frame();
    EXPECT_EQ(log(), (Log{"Thing command"}));

    test::queuePointer(engine, Kind::Tap, 0, 1255, 115); // button edge, outside the Icon
    test::queuePointer(engine, Kind::Tap, 0, 1150, 70);  // just left of the button
    frame();
    EXPECT_EQ(log(), (Log{"Thing command", "Thing command"}));

    // The shade's canvas sorts above the HUD although the file lists it first.
    engine.scene().findByPath("/Overlay/Shade")->setActive(true);
    test::queuePointer(engine, Kind::Tap, 0, 1210, 70);
    frame();
    EXPECT_EQ(log().size(), 2u);

    engine.scene().findByPath("/Overlay/Shade")->setActive(false);
    engine.scene().findByPath("/HUD/Pause")->getComponent<Button>()->setInteractable(false);
    test::queuePointer(engine, Kind::Tap, 0, 1210, 70);
    frame();
    EXPECT_EQ(log().size(), 2u);
    EXPECT_TRUE(engine.failures().empty());
}

// Taps hit the buttons where a safe area puts them: with 100 px kept clear on both sides the scale
// is 1080 / 1280 and Pause moves in from the right edge, so the old spot misses.
TEST_F(PointerDispatch, TapsFollowTheSafeArea) {
    engine.screen().setSafeInsets({100, 0, 100, 0});
    const float k = 1080.0f / 1280.0f;
    const float right = 1180 - 20 * k, top = 20 * k, side = 100 * k;
    test::queuePointer(engine, Kind::Tap, 0, 1210, 70);
    frame();
    EXPECT_TRUE(log().empty());
    test::queuePointer(engine, Kind::Tap, 0, right - side / 2, top + side / 2);
    frame();
    EXPECT_EQ(log(), (Log{"Thing command"}));
}

// Scripts, bots and keyboard shortcuts aim at an object: a tap presses its button as a finger would.
TEST_F(PointerDispatch, TapAimedAtAButtonObjectRunsItsCommand) {
    SceneObject* pause = engine.scene().findByPath("/HUD/Pause");
    engine.input().queueDirect({Kind::Tap, pause->handle()});
    frame();
    EXPECT_EQ(log(), (Log{"Thing command"}));

    pause->getComponent<Button>()->setInteractable(false);
    engine.input().queueDirect({Kind::Tap, pause->handle()});
    frame();
    EXPECT_EQ(log().size(), 1u);
    EXPECT_TRUE(engine.failures().empty());
}

TEST_F(PointerDispatch, TwoPointersHeldAtOnceEachReachTheirOwnWidget) {
    Input& in = engine.input();
    test::queuePointer(engine, Kind::Down, 1, 160, 560);  // joystick centre
    test::queuePointer(engine, Kind::Down, 2, 1140, 580); // the Attack label: text passes it on
    test::queuePointer(engine, Kind::Down, 3, 640, 300);  // nothing there
    frame();
    EXPECT_EQ(log(), (Log{"Attack down"}));

    test::queuePointer(engine, Kind::Move, 1, 220, 560);
    test::queuePointer(engine, Kind::Move, 2, 600, 300); // slides off the button
    frame();
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.6f);

    test::queuePointer(engine, Kind::Up, 2, 600, 300); // still the button's, though off it
    test::queuePointer(engine, Kind::Up, 3, 640, 300);
    frame();
    EXPECT_EQ(log(), (Log{"Attack down", "Attack up"}));
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.6f) << "the stick is still held";

    test::queuePointer(engine, Kind::Up, 1, 220, 560);
    frame();
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    EXPECT_EQ(log(), (Log{"Attack down", "Attack up"}));

    // An up that no down captured reaches nobody.
    test::queuePointer(engine, Kind::Up, 2, 1140, 580);
    frame();
    EXPECT_EQ(log().size(), 2u);
    EXPECT_TRUE(in.captures().empty());
}

TEST(PointerDispatchLoad, BadCommandNameIsReportedWithFileAndPlace) {
    Engine engine(Engine::Options{.seed = 3, .quietLog = true});
    registerEngineTypes();
    test::UiProbe::staticType();
    std::vector<std::string> errors;
    const std::string file = GW_TEST_FIXTURES "/ui/bad_command.json";
    EXPECT_FALSE(engine.loadSceneFile(file, 1, &errors));
    EXPECT_EQ(errors, (Log{file + ": objects[1].children[0].components[1].onClick: no component on "
                                  "\"/Managers/Thing\" has a command \"noSuchMethod\""}));
    EXPECT_EQ(engine.scene().liveObjectCount(), 0u);
}

// A held button knows it is held (the renderer draws it pressed): from the down on it or on its
// icon until that pointer's up, wherever the pointer went meanwhile, or until it is hidden.
TEST_F(PointerDispatch, AButtonIsPressedWhileAPointerOrAKeyHoldsIt) {
    SceneObject* pause = engine.scene().findByPath("/HUD/Pause");
    const Button& button = *pause->getComponent<Button>();
    EXPECT_FALSE(button.pressed());

    test::queuePointer(engine, Kind::Down, 3, 1210, 70); // on the icon
    frame();
    EXPECT_TRUE(button.pressed());
    test::queuePointer(engine, Kind::Move, 3, 600, 400);
    test::queuePointer(engine, Kind::Down, 4, 640, 300); // another finger, on nothing
    test::queuePointer(engine, Kind::Up, 4, 640, 300);
    frame();
    EXPECT_TRUE(button.pressed());
    test::queuePointer(engine, Kind::Up, 3, 600, 400);
    frame();
    EXPECT_FALSE(button.pressed());

    // A key held for the button reaches it as direct down and up.
    engine.input().queueDirect({Kind::Down, pause->handle()});
    frame();
    EXPECT_TRUE(button.pressed());
    engine.input().queueDirect({Kind::Up, pause->handle()});
    frame();
    EXPECT_FALSE(button.pressed());

    // Hidden while held, it comes back released: its up may never arrive.
    test::queuePointer(engine, Kind::Down, 5, 1210, 70);
    frame();
    pause->setActive(false);
    pause->setActive(true);
    EXPECT_FALSE(button.pressed());
    EXPECT_EQ(log(), (Log{})); // nothing was tapped
}

} // namespace
} // namespace gw
