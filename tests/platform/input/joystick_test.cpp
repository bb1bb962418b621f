/*
 * Drives an on-screen stick with queued pointer events and reads the result from the engine's
 * input axes. Events take effect when a frame runs, so each test queues them, runs a frame and
 * then checks the axes. The cases cover the range and dead zone, canvas scaling, a held stick
 * against other writers, and hiding it in mid-drag.
 */
#include "platform/input/joystick.hpp"

#include "platform/core/engine.hpp"
#include "../ui/ui_probe.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace gw {
namespace {

using Kind = PointerEvent::Kind;

// The fixture's stick: 240 px square 40 px in from the bottom-left of a 1280 x 720 reference,
// radius 100 reference px, dead zone 0.2 of the radius.
class JoystickDrag : public ::testing::Test {
protected:
    void load(int w, int h) {
        // The size is set before the fixture loads, and the stick is looked up afterwards because
        // it belongs to the loaded scene.
        engine.screen().setSize(w, h);
        test::loadUiFixture(engine, "hud.json");
        stick = engine.scene().findByPath("/HUD/Stick")->getComponent<Joystick>();
    }
    void frame() { engine.runFrame(1.0 / 60); }
    float h() { return engine.input().axis("Horizontal"); }
    float v() { return engine.input().axis("Vertical"); }

    Engine engine{Engine::Options{.seed = 5, .quietLog = true}};
    Joystick* stick = nullptr;
};

TEST_F(JoystickDrag, AxesStayInUnitRangeWithADeadZoneAndZeroOnRelease) {
    load(1280, 720);
    // 40 px margin plus half of 240 gives 160 from the left and from the bottom; pixels count from
    // the top, so y is 720 - 160 = 560.
    const float cx = 160, cy = 560; // the stick's centre in pixels
    const float r = std::sqrt(0.5f);
    struct Case {
        float dx, dy, h, v;
    };
    // Offsets are divided by the radius of 100: (30, -40) gives 0.3 and 0.4. Past the rim the
    // length is cut to 1 and the direction kept, so (-400, 400) gives 0.7071 on both axes. Past
    // the dead zone of 20 px nothing is rescaled: 21 gives 0.21, not a value near 0.
    const Case cases[] = {
        {100, 0, 1, 0},
        {-100, 0, -1, 0},
        {0, -100, 0, 1} /* screen up is stick up */,
        {0, 100, 0, -1},
        {30, -40, 0.3f, 0.4f},
        {500, 0, 1, 0} /* beyond the rim */,
        {-400, 400, -r, -r},
        {10, 10, 0, 0} /* inside the dead zone */,
        {19, 0, 0, 0},
        {21, 0, 0.21f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        test::queuePointer(engine, Kind::Down, 7, cx, cy);
        test::queuePointer(engine, Kind::Move, 7, cx + c.dx, cy + c.dy);
        frame();
        EXPECT_TRUE(stick->held());
        EXPECT_NEAR(h(), c.h, 1e-5);
        EXPECT_NEAR(v(), c.v, 1e-5);
        EXPECT_LE(std::hypot(h(), v()), 1.0f + 1e-6f);
        test::queuePointer(engine, Kind::Up, 7, cx + c.dx, cy + c.dy);
        frame();
        EXPECT_FALSE(stick->held());
        EXPECT_EQ(h(), 0.0f);
        EXPECT_EQ(v(), 0.0f);
    }
}

TEST_F(JoystickDrag, RadiusScalesWithTheCanvas) {
    load(1920, 1080); // scale 1.5: centre (240, 840), radius 150 px
    test::queuePointer(engine, Kind::Down, 1, 240, 840);
    // 75 px right of the centre is half of the scaled radius; unscaled it would read 0.75.
    test::queuePointer(engine, Kind::Move, 1, 315, 840);
    frame();
    EXPECT_NEAR(h(), 0.5f, 1e-5);
}

TEST_F(JoystickDrag, HeldStickOverridesOtherWritersEachFrameAndLetsGoWhenHidden) {
    load(1280, 720);
    test::queuePointer(engine, Kind::Down, 1, 160, 560);
    test::queuePointer(engine, Kind::Move, 1, 160, 510);
    frame();
    EXPECT_NEAR(v(), 0.5f, 1e-5);
    // The held stick writes its axes again in the next frame, so this 0 does not last.
    engine.input().setAxis("Vertical", 0); // a device idle this frame
    frame();
    EXPECT_NEAR(v(), 0.5f, 1e-5);

    engine.scene().findByPath("/HUD")->setActive(false); // e.g. a panel hides the HUD
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(v(), 0.0f);
    // The pointer is still down when the stick is hidden; its later events must not move the axis
    // again.
    test::queuePointer(engine, Kind::Move, 1, 160, 460);
    test::queuePointer(engine, Kind::Up, 1, 160, 460);
    frame();
    EXPECT_EQ(v(), 0.0f);
    EXPECT_TRUE(engine.failures().empty());
}

TEST(InputAxis, SetAxisClampsAndTurnsNaNToZero) {
    Input in;
    in.setAxis("Horizontal", 3);
    EXPECT_EQ(in.axis("Horizontal"), 1.0f);
    in.setAxis("Horizontal", -2);
    EXPECT_EQ(in.axis("Horizontal"), -1.0f);
    in.setAxis("Horizontal", std::nanf(""));
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    EXPECT_EQ(in.axis("Vertical"), 0.0f);
}

} // namespace
} // namespace gw
