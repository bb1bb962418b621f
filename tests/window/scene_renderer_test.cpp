// The frames a player sees: not blank, text where the layout puts it, enemies where they stand,
// sprites mirrored and stacked as the depth rules say, gauges filled the way they point.
#include "frame_probe.hpp"

#include "platform/anim/sprite_renderer.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/screen/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/text_label.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using gwtest::FrameProbe;
using gwtest::setField;

struct ScreenCase {
    const char* fixture;
    int width, height;
};

class FrameAtSize : public ::testing::TestWithParam<ScreenCase> {};

// The fixture's text label under test (the menu's best wave, the HUD's wave), one frame in.
gw::SceneObject* labelAfterOneFrame(FrameProbe& probe, const ScreenCase& c) {
    probe.load(c.fixture);
    probe.run(1);
    // Wrapping the fixture name in std::string makes this a comparison of text; two plain char
    // pointers would compare addresses.
    return probe.engine().scene().findByPath(std::string(c.fixture) == "menu.json" ? "/Menu/BestWave"
                                                                                   : "/HUD/WaveText");
}

TEST_P(FrameAtSize, IsNotBlank) {
    const ScreenCase c = GetParam();
    FrameProbe probe(c.width, c.height);
    probe.load(c.fixture);
    // Thirty steps of 1/60 s put the scene half a second in before it is drawn.
    probe.run(30);
    probe.draw();
    // A night sky alone has one or two colours; art, HUD and text give hundreds.
    EXPECT_GT(probe.greyVariance(), 50.0);
    EXPECT_GT(probe.colourCount(), 100u);
    // One large picture could supply the colours by itself, so the renderer's own counts must also
    // show more than ten sprites and at least two texts.
    EXPECT_GT(probe.renderer().stats().sprites, 10);
    EXPECT_GT(probe.renderer().stats().texts, 1);
}

// Draws the same moment twice, with the label's text and with it emptied. No engine frame runs
// between the two draws, so nothing has moved and the pixels that differ belong to the text.
TEST_P(FrameAtSize, DrawsTextInsideItsLabelRect) {
    const ScreenCase c = GetParam();
    FrameProbe probe(c.width, c.height);
    gw::SceneObject* o = labelAfterOneFrame(probe, c);
    ASSERT_NE(o, nullptr);
    probe.draw();
    const auto withText = probe.pixels();
    o->getComponent<gw::TextLabel>()->setText("");
    probe.draw();
    const auto without = probe.pixels();

    const gw::ScreenRect r = o->getComponent<gw::UiRect>()->screenRect(c.width, c.height);
    ASSERT_GT(r.w, 0);
    const int inside = gwtest::differingPixels(withText, without, c.width, r);
    const int everywhere = gwtest::differingPixels(withText, without, c.width, {0, 0, float(c.width), float(c.height)});
    EXPECT_GT(inside, 100) << "no text inside the label's rect";
    // The shadow may spill a pixel or two past the rect, nothing more.
    const gw::ScreenRect grown{r.x - 4, r.y - 4, r.w + 8, r.h + 8};
    // Equal counts mean that no differing pixel lies outside the grown rectangle: 500 inside it
    // against 503 in the whole frame would be three stray pixels. The count clips to the frame, so
    // a label near the edge needs no special care.
    EXPECT_EQ(gwtest::differingPixels(withText, without, c.width, grown), everywhere) << "text drawn outside its rect";
}

// A text far wider than its label shrinks to fit: no line wraps out of the rectangle, none spills past it.
TEST_P(FrameAtSize, ShrinksTooLongTextIntoItsLabelRect) {
    const ScreenCase c = GetParam();
    FrameProbe probe(c.width, c.height);
    gw::SceneObject* o = labelAfterOneFrame(probe, c);
    ASSERT_NE(o, nullptr);
    // The blank frame is taken first here, so the fixture's own text is in neither picture and the
    // difference shows the long text alone.
    o->getComponent<gw::TextLabel>()->setText("");
    probe.draw();
    const auto without = probe.pixels();
    o->getComponent<gw::TextLabel>()->setText(
        "BEST: 9999 WAVE, BEST: 9999 WAVE, BEST: 9999 WAVE, BEST: 9999 WAVE, BEST: 9999 WAVE");
    probe.draw();
    const auto withText = probe.pixels();

    const gw::ScreenRect r = o->getComponent<gw::UiRect>()->screenRect(c.width, c.height);
    const gw::ScreenRect grown{r.x - 4, r.y - 4, r.w + 8, r.h + 8};
    const int everywhere = gwtest::differingPixels(withText, without, c.width, {0, 0, float(c.width), float(c.height)});
    EXPECT_GT(gwtest::differingPixels(withText, without, c.width, r), 100) << "no text inside the label's rect";
    EXPECT_EQ(gwtest::differingPixels(withText, without, c.width, grown), everywhere) << "text drawn outside its rect";
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameAtSize,
                         ::testing::Values(ScreenCase{"menu.json", 1280, 720}, ScreenCase{"menu.json", 800, 480},
                                           ScreenCase{"game.json", 1280, 720}, ScreenCase{"game.json", 800, 480}),
                         [](const auto& info) {
                             // GoogleTest allows letters, digits and underscores in these names
                             // and wants them unique, so the extension is cut at the dot and the
                             // size appended: menu.json at 1280 by 720 becomes menu_1280x720.
                             std::string n = info.param.fixture;
                             return n.substr(0, n.find('.')) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Compares the game fixture with the empty one around the place where the camera puts each enemy.
// Neither engine runs a frame, so the positions read after drawing are the ones that were drawn.
TEST(EnemyFrame, ShowsEnemiesWhereTheyStand) {
    for (const ScreenCase c : {ScreenCase{"game.json", 1280, 720}, ScreenCase{"game.json", 800, 480}}) {
        SCOPED_TRACE(c.width);
        FrameProbe game(c.width, c.height), empty(c.width, c.height);
        game.load("game.json");
        empty.load("empty.json");
        game.draw();
        empty.draw();
        const auto a = game.pixels(), b = empty.pixels();
        const gw::Camera* cam = gw::Camera::main(game.engine().scene());
        ASSERT_NE(cam, nullptr);
        for (const char* name : {"boy", "girl", "frightened", "punk"}) {
            const gw::SceneObject* e = game.engine().scene().findByPath(std::string("/Enemies/") + name);
            ASSERT_NE(e, nullptr);
            // The body sits half a unit above the feet (the sprite's pivot).
            const gw::Vec2 p = cam->worldToScreen({e->position().x, e->position().y + 0.5f}, c.width, c.height);
            // The box scales with the frame: half is 18 pixels at height 720 and 12 at height 480.
            // An enemy projected well off the screen leaves a box clipped to nothing, which counts
            // 0 and fails.
            const float half = c.height / 40.0f;
            EXPECT_GT(gwtest::differingPixels(a, b, c.width, {p.x - half, p.y - half, 2 * half, 2 * half}), 20) << name;
        }
    }
}

// A small stage built in code: a camera showing 10 x 10 world units on a 200 x 200 frame.
gw::SceneObject* stage(FrameProbe& probe) {
    // With 20 pixels to a world unit and the origin at the centre of the frame, world x 0.3 lands
    // on column 106 and world y 1 on row 80.
    gw::Scene& s = probe.engine().scene();
    gw::SceneObject* cam = s.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<gw::Camera>();
    return cam;
}

gw::SceneObject* sprite(FrameProbe& probe, const char* name, gw::Vec3 at, const nlohmann::json& fields) {
    gw::SceneObject* o = probe.engine().scene().createObject(name);
    o->setPosition(at);
    auto* sr = o->addComponent<gw::SpriteRenderer>();
    // The keys are scene-file field names. A key the component does not have fails the test
    // through setField, with the name in the message.
    for (const auto& [k, v] : fields.items()) setField(*sr, k.c_str(), v);
    return o;
}

TEST(SpriteDrawing, TurnedHeroIsMirroredAboutItsPivot) {
    FrameProbe facing(200, 200), turned(200, 200);
    for (FrameProbe* p : {&facing, &turned}) {
        stage(*p);
        // The archer's pivot is its bottom centre; the tile's is its top-left corner.
        gw::SceneObject* hero = sprite(*p, "hero", {0.3f, -2, 0}, {{"sprite", "archer"}, {"size", {4, 4}}});
        // A corner pivot makes the turn easy to see: the tile spans columns 106 to 166 facing and
        // 46 to 106 turned. The hero, pivoted at its centre, covers the same columns both ways and
        // just flips its picture.
        gw::SceneObject* tile = sprite(*p, "tile", {0.3f, 4, 0}, {{"sprite", "ground"}, {"size", {3, 1}}});
        if (p == &turned) {
            hero->setRotation({0, 180, 0});
            tile->setRotation({0, 180, 0});
        }
        p->draw();
    }
    // The pivot stays on the object's x: column x of one frame is column 2 * px - 1 - x of the other.
    const int px = static_cast<int>(std::lround((0.3f + 5.0f) * 20.0f));
    // Here px is 106, so column 105 pairs with 106 across the pivot. The loop starts at column 13
    // to keep its partner inside the frame: 13 pairs with 198, and 199 with 12.
    int compared = 0, same = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 2 * px - 199; x < 200; ++x) {
            const std::uint32_t a = facing.frame().rgb(x, y), b = turned.frame().rgb(2 * px - 1 - x, y);
            ++compared;
            same += a == b;
        }
    EXPECT_EQ(same, compared);
    // A picture symmetric about the pivot would pass the mirror check even if the rotation were
    // ignored; this rules that out.
    EXPECT_NE(facing.pixels(), turned.pixels()) << "a turned hero must not look the same";
}

struct DepthCase {
    const char* what;
    // For a bar, orderRed and zRed go to its canvas and the canvas's object instead of a sprite.
    int orderRed, orderBlue;
    float zRed, zBlue;
    bool redFirst; // created first
    bool redOnTop;
    bool redIsBar = false; // red is a world-canvas widget (a health bar) instead of a sprite
};

class SpriteDepth : public ::testing::TestWithParam<DepthCase> {};

// Stacks a red and a blue square over the same spot and reads which one shows. Order decides
// first, z breaks equal orders and creation breaks equal z: red at order 1 and z 5 covers blue at
// order 0 and z -5, although the smaller z would win at equal order.
TEST_P(SpriteDepth, FollowsOrderThenZThenCreation) {
    const DepthCase c = GetParam();
    FrameProbe probe(200, 200);
    stage(probe);
    auto add = [&](bool red) {
        if (red && c.redIsBar) {
            gw::Scene& scene = probe.engine().scene();
            gw::SceneObject* bars = scene.createObject("Bars");
            bars->setPosition({0, 0, c.zRed});
            auto* canvas = bars->addComponent<gw::Canvas>();
            setField(*canvas, "mode", "world");
            setField(*canvas, "sortOrder", c.orderRed);
            gw::SceneObject* bar = scene.createObject("Bar", bars);
            setField(*bar->addComponent<gw::UiRect>(), "size", {2, 2});
            setField(*bar->addComponent<gw::FillImage>(), "color", "#ff0000");
            return;
        }
        // The tile hangs from its top-left corner, so placing it at (-1, 1) with size 2 by 2
        // centres it on the origin. It covers pixels 80 to 120 both ways, including the one
        // sampled below.
        sprite(probe, red ? "red" : "blue", {-1, 1, red ? c.zRed : c.zBlue},
               {{"sprite", "ground"},
                {"size", {2, 2}},
                {"sortingOrder", red ? c.orderRed : c.orderBlue},
                {"tint", red ? "#ff0000" : "#0000ff"}});
    };
    // The argument picks the colour, so these two calls add one red and one blue in either order:
    // with redFirst false, blue comes first and red is the later one.
    add(c.redFirst);
    add(!c.redFirst);
    probe.draw();
    const std::uint32_t p = probe.frame().rgb(100, 100);
    // A tinted tile may come out in different shades, so the check looks at which channel is
    // present: 0x800000 counts as red, while 0x800080 and black count as neither and fail.
    const bool red = (p >> 16) > 0 && (p & 255) == 0;
    const bool blue = (p & 255) > 0 && (p >> 16) == 0;
    EXPECT_TRUE(red || blue) << std::hex << p;
    EXPECT_EQ(red, c.redOnTop);
}

// In both z cases creation order pulls the other way: SmallerZOnTop creates red first, which would
// lose a tie, and still expects it on top. The two tie cases swap the creation order, so favouring
// one colour cannot pass both.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteDepth,
                         ::testing::Values(DepthCase{"HigherOrderWins", 2, 1, 0, 0, false, true},
                                           DepthCase{"HigherOrderWinsOverZ", 1, 0, 5, -5, true, true},
                                           DepthCase{"SmallerZOnTop", 0, 0, -1, 1, true, true},
                                           DepthCase{"LargerZBelow", 0, 0, 1, -1, false, false},
                                           DepthCase{"TieLaterCreatedOnTop", 0, 0, 0, 0, true, false},
                                           DepthCase{"TieLaterCreatedOnTopRed", 0, 0, 0, 0, false, true},
                                           // Health bars sit among the sprites at their canvas's order.
                                           DepthCase{"BarOverTheEnemyBelowIt", 3, 2, 0, 0, true, true, true},
                                           DepthCase{"SceneryInFrontHidesTheBar", 3, 5, 0, 0, false, false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

struct FillCase {
    const char* what;
    const char* method;
    float fill;
    // py grows downwards, as frame rows do, so 0.9 is near the bottom edge.
    float px, py; // point as fractions of the widget's rect
    bool filled;
};

class WidgetFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(WidgetFill, CoversThePartItsAmountSays) {
    const FillCase c = GetParam();
    FrameProbe probe(400, 400);
    gw::SceneObject* canvas = probe.engine().scene().createObject("HUD");
    // The reference resolution equals the frame size, which keeps the layout at one pixel to a
    // unit. The sampling below relies on that when it takes the gauge to span 100 to 300.
    setField(*canvas->addComponent<gw::Canvas>(), "referenceResolution", {400, 400});
    gw::SceneObject* w = probe.engine().scene().createObject("Gauge", canvas);
    setField(*w->addComponent<gw::UiRect>(), "size", {200, 200}); // centred: 100..300
    auto* image = w->addComponent<gw::FillImage>();
    setField(*image, "fillMethod", c.method);
    setField(*image, "color", "#ffffff");
    image->setFillAmount(c.fill);
    probe.draw();
    // Fractions become pixels inside the gauge: (0.25, 0.5) reads pixel (150, 200).
    const std::uint32_t p = probe.frame().rgb(static_cast<int>(100 + 200 * c.px), static_cast<int>(100 + 200 * c.py));
    // Filled means pure white exactly, so a blended edge pixel would count as empty; the points in
    // the table keep clear of the fill's edges.
    EXPECT_EQ(p == 0xFFFFFF, c.filled) << std::hex << p;
}

// Together the radial cases fix a clockwise sweep from the top: a quarter fills the top right, and
// three quarters reach the bottom left but not the top left. The vertical fill of 0.3 covers py
// from 0.7 down, so 0.9 is filled and 0.5 is not. RadialFullCorner samples outside the circle that
// fits in the rectangle, so a full gauge must reach the corners.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetFill,
    ::testing::Values(FillCase{"HorizontalLeftPartFilled", "horizontal", 0.5f, 0.25f, 0.5f, true},
                      FillCase{"HorizontalRightPartEmpty", "horizontal", 0.5f, 0.75f, 0.5f, false},
                      FillCase{"VerticalFromTheBottom", "vertical", 0.3f, 0.5f, 0.9f, true},
                      FillCase{"VerticalTopEmpty", "vertical", 0.3f, 0.5f, 0.5f, false},
                      FillCase{"RadialQuarterTopRight", "radial", 0.25f, 0.75f, 0.25f, true},
                      FillCase{"RadialQuarterNotBottomRight", "radial", 0.25f, 0.75f, 0.75f, false},
                      FillCase{"RadialQuarterNotTopLeft", "radial", 0.25f, 0.25f, 0.25f, false},
                      FillCase{"RadialThreeQuartersBottomLeft", "radial", 0.75f, 0.25f, 0.75f, true},
                      FillCase{"RadialThreeQuartersNotTopLeft", "radial", 0.74f, 0.25f, 0.25f, false},
                      FillCase{"RadialFullCorner", "radial", 1.0f, 0.02f, 0.02f, true},
                      FillCase{"EmptyShowsNothing", "radial", 0.0f, 0.75f, 0.25f, false}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
