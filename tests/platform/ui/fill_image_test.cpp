/*
 * Checks that a FillImage's fill amount lands in 0..1 by whichever route it arrives: through
 * setFillAmount, from a loaded scene, or from a template cloned into that scene.
 */
#include "platform/ui/fill_image.hpp"

#include "platform/core/engine.hpp"
#include "ui_probe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gw {
namespace {

TEST(FillImage, SetFillAmountHoldsTheValueInUnitRange) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float given, held;
    };
    // The edges matter most: 0.9999 must pass untouched while 1.0001 drops to 1, and NaN, which
    // fails every ordered comparison, must come out as 0.
    const Case cases[] = {
        {0.25f, 0.25f}, {0.0f, 0.0f},  {1.0f, 1.0f},          {0.9999f, 0.9999f}, {1.0001f, 1.0f}, {7.0f, 1.0f},
        {-0.5f, 0.0f},  {-0.0f, 0.0f}, {std::nanf(""), 0.0f}, {inf, 1.0f},        {-inf, 0.0f},
    };
    Engine engine(Engine::Options{.seed = 1, .quietLog = true});
    auto* fill = engine.scene().createObject("Gauge")->addComponent<FillImage>();
    for (const Case& c : cases) {
        fill->setFillAmount(c.given);
        EXPECT_EQ(fill->fillAmount(), c.held) << "given " << c.given;
        // -0.0f compares equal to 0.0f, so the check above can't tell them apart; only the sign
        // bit shows that -0.0f was turned into plain zero.
        EXPECT_FALSE(std::signbit(fill->fillAmount())) << "given " << c.given;
    }
}

TEST(FillImage, SceneValuesAreClampedWhenReadAndCloned) {
    Engine engine(Engine::Options{.seed = 1, .quietLog = true});
    test::loadUiFixture(engine, "fill.json");
    Scene& s = engine.scene();
    EXPECT_EQ(s.find("Over")->getComponent<FillImage>()->fillAmount(), 1.0f);
    EXPECT_EQ(s.find("Under")->getComponent<FillImage>()->fillAmount(), 0.0f);
    EXPECT_EQ(s.find("Half")->getComponent<FillImage>()->fillAmount(), 0.5f);
    SceneObject* bar = s.clone(*s.findTemplate("bar"), {});
    EXPECT_EQ(bar->getComponent<FillImage>()->fillAmount(), 1.0f);
}

} // namespace
} // namespace gw
