/*
 * Runs an engine scene, draws it into an offscreen frame and reduces that frame to numbers a test
 * can compare. A test loads or builds a scene, steps it with run if time matters, then calls draw;
 * the pixel questions read the frame as it stands, so scene changes show up after another draw.
 */
#include "frame_probe.hpp"

#include "game/game_types.hpp"
#include "platform/core/engine_types.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace gwtest {

// The members initialise in the header's order, so the frame exists before the sprite cache and
// scene renderer that take its renderer. A sprite cache message becomes a test failure.
FrameProbe::FrameProbe(int width, int height)
    : engine_(gw::Engine::Options{.seed = 7, .quietLog = true}), frame_(width, height),
      sprites_(frame_.renderer(), std::string(GW_SOURCE_DIR) + "/assets",
               [](const std::string& m) { ADD_FAILURE() << m; }),
      renderer_(frame_.renderer(), sprites_, text_) {
    gw::registerEngineTypes();
    game::registerGameTypes();
    EXPECT_TRUE(frame_.valid()) << frame_.error();
    std::string error;
    EXPECT_TRUE(text_.load(gw::TextRenderer::fontPath(""), error)) << error;
    text_.setRenderer(frame_.renderer());
    engine_.screen().setSize(width, height);
}

void FrameProbe::load(const std::string& fixture) {
    std::vector<std::string> errors;
    const bool ok = engine_.loadSceneFile(std::string(GW_TEST_FIXTURES) + "/window/" + fixture, 1, &errors);
    ASSERT_TRUE(ok) << (errors.empty() ? "" : errors.front());
}

void FrameProbe::run(int frames) {
    for (int i = 0; i < frames; ++i) engine_.runFrame(1.0 / 60);
}

void FrameProbe::draw() { renderer_.draw(engine_, frame_.width(), frame_.height()); }

std::vector<std::uint32_t> FrameProbe::pixels() const {
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(width()) * height());
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) out.push_back(frame_.rgb(x, y));
    return out;
}

double FrameProbe::greyVariance() const {
    double sum = 0, sq = 0;
    const auto px = pixels();
    for (std::uint32_t p : px) {
        const double g = ((p >> 16) & 255) * 0.3 + ((p >> 8) & 255) * 0.59 + (p & 255) * 0.11;
        sum += g;
        sq += g * g;
    }
    const double n = static_cast<double>(px.size());
    // Mean of the squares less the square of the mean: half black, half white gives 32512.5 -
    // 16256.25 = 16256.25.
    return sq / n - (sum / n) * (sum / n);
}

std::size_t FrameProbe::colourCount() const {
    const auto px = pixels();
    return std::unordered_set<std::uint32_t>(px.begin(), px.end()).size();
}

int differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width,
                    const gw::ScreenRect& rect) {
    const int height = static_cast<int>(a.size()) / width;
    int n = 0;
    // The rectangle is widened to whole pixels and clipped to the frame: x 10.4 with width 5.2
    // covers columns 10 to 15.
    for (int y = std::max(0, static_cast<int>(rect.y));
         y < std::min(height, static_cast<int>(std::ceil(rect.y + rect.h))); ++y)
        for (int x = std::max(0, static_cast<int>(rect.x));
             x < std::min(width, static_cast<int>(std::ceil(rect.x + rect.w))); ++x)
            if (a[static_cast<std::size_t>(y * width + x)] != b[static_cast<std::size_t>(y * width + x)]) ++n;
    return n;
}

} // namespace gwtest
