#pragma once
// Test helper: an engine with a scene (a fixture file or objects built in code), drawn by the
// scene renderer into an offscreen frame, and the pixel questions the window tests ask.

#include "platform/core/engine.hpp"
#include "platform/render/offscreen_frame.hpp"
#include "platform/render/scene_renderer.hpp"
#include "platform/render/sprite_cache.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/ui/ui_rect.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gwtest {

class FrameProbe {
public:
    FrameProbe(int width, int height);

    gw::Engine& engine() { return engine_; }
    /// Loads a fixture from tests/fixtures/window/; fails the test when it does not load.
    void load(const std::string& fixture);
    /// Runs frames of 1/60 s.
    void run(int frames);
    /// Draws the scene as it is now into the frame.
    void draw();
    const gw::OffscreenFrame& frame() const { return frame_; }
    gw::SceneRenderer& renderer() { return renderer_; }
    int width() const { return frame_.width(); }
    int height() const { return frame_.height(); }

    /// Every pixel of the frame (0xRRGGBB), row by row.
    std::vector<std::uint32_t> pixels() const;
    /// Variance of the grey level over the frame (0 for a single colour).
    double greyVariance() const;
    /// The number of distinct colours in the frame.
    std::size_t colourCount() const;

private:
    gw::Engine engine_;
    gw::OffscreenFrame frame_;
    gw::TextRenderer text_;
    gw::SpriteCache sprites_;
    gw::SceneRenderer renderer_;
};

/// Sets a component's scene-file field from JSON, as a scene file would (fields are private).
template <class T>
void setField(T& c, const char* name, const nlohmann::json& value) {
    struct Reader final : gw::FieldReader {
        void error(const std::string& what) override { ADD_FAILURE() << what; }
        void pushPath(const std::string&) override {}
        void popPath() override {}
        gw::SceneObject* resolveObject(const std::string&) override { return nullptr; }
    } reader;
    const gw::FieldInfo* f = c.type().field(name);
    ASSERT_NE(f, nullptr) << name;
    f->read(value, c, reader);
}

/// Pixels that differ between two frames of the same size inside a rectangle.
int differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width,
                    const gw::ScreenRect& rect);

} // namespace gwtest
