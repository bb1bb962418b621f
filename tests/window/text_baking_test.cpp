// The text renderer's bake limit, which lets the page bake the first frame's atlases ahead of it
// over several browser tasks (an atlas's glyphs one unit, its texture another): while limited,
// text needing an atlas past the limit is neither measured nor drawn, text whose atlas waits for
// its texture measures but is not drawn (and both say so); once the limit is lifted, it measures
// and draws exactly as a renderer that was never limited.
#include "platform/render/offscreen_frame.hpp"
#include "platform/render/text_renderer.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

namespace {

constexpr int kSide = 160;
const gw::ScreenRect kBox{0, 0, kSide, kSide};
constexpr gw::Color kWhite{255, 255, 255, 255};

std::vector<std::uint32_t> pixels(const gw::OffscreenFrame& frame) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) out.push_back(frame.rgb(x, y));
    return out;
}

void clear(SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 20, 30, 40, 255);
    SDL_RenderClear(r);
}

struct Drawn {
    gw::OffscreenFrame frame{kSide, kSide};
    gw::TextRenderer text;
    Drawn() {
        std::string error;
        EXPECT_TRUE(frame.valid()) << frame.error();
        EXPECT_TRUE(text.load(gw::TextRenderer::fontPath(""), error)) << error;
        text.setRenderer(frame.renderer());
        clear(frame.renderer());
    }
};

TEST(TextBaking, LimitedBakingDefersThenDrawsAsNeverLimited) {
    Drawn never;
    const float neverWide = never.text.lineWidth("Best wave", 30);
    never.text.draw("Best wave", kBox, 30, kWhite, gw::TextAlign::Center);
    ASSERT_GT(neverWide, 0);

    Drawn limited;
    const std::vector<std::uint32_t> blank = pixels(limited.frame);
    limited.text.limitBaking(2);
    EXPECT_GT(limited.text.lineWidth("Play", 20), 0); // the one atlas allowed, glyphs and texture
    EXPECT_FALSE(limited.text.bakingDeferred());
    EXPECT_EQ(limited.text.lineWidth("Best wave", 30), 0);
    EXPECT_EQ(limited.text.lineHeight(30), 0);
    limited.text.draw("Best wave", kBox, 30, kWhite, gw::TextAlign::Center);
    EXPECT_TRUE(limited.text.bakingDeferred());
    EXPECT_EQ(limited.text.atlasCount(), 1u);
    EXPECT_EQ(pixels(limited.frame), blank) << "text past the limit drew something";
    EXPECT_GT(limited.text.lineWidth("Play", 20), 0) << "an atlas baked already stays usable";

    limited.text.limitBaking(-1);
    EXPECT_FALSE(limited.text.bakingDeferred());
    EXPECT_EQ(limited.text.lineWidth("Best wave", 30), neverWide);
    limited.text.draw("Best wave", kBox, 30, kWhite, gw::TextAlign::Center);
    EXPECT_EQ(limited.text.atlasCount(), 2u);
    EXPECT_EQ(pixels(limited.frame), pixels(never.frame));
}

TEST(TextBaking, AnAtlasWhoseTextureWaitsMeasuresButDrawsNothingUntilTheNextUnit) {
    Drawn never;
    never.text.draw("Best wave", kBox, 30, kWhite, gw::TextAlign::Center);

    Drawn limited;
    const std::vector<std::uint32_t> blank = pixels(limited.frame);
    limited.text.limitBaking(1);
    EXPECT_EQ(limited.text.lineWidth("Best wave", 30), never.text.lineWidth("Best wave", 30));
    limited.text.draw("Best wave", kBox, 30, kWhite, gw::TextAlign::Center);
    EXPECT_TRUE(limited.text.bakingDeferred()) << "the texture is still to come";
    EXPECT_EQ(pixels(limited.frame), blank) << "an atlas without its texture drew something";

    limited.text.limitBaking(1);
    limited.text.draw("Best wave", kBox, 30, kWhite, gw::TextAlign::Center);
    EXPECT_FALSE(limited.text.bakingDeferred());
    EXPECT_EQ(limited.text.atlasCount(), 1u);
    EXPECT_EQ(pixels(limited.frame), pixels(never.frame));
}

} // namespace
