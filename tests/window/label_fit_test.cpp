// Every label of the shipped menus, HUD and panels, showing its longest realistic value (wave
// 9999, health -99, best 9999), fits its rectangle at every screen size the camera knows: the
// font measures the text, shrink to fit gives the size it is drawn at, and that size is no less
// than 85 % of the label's own; the label lies on the screen, inside its parents, apart from the
// labels beside it.
#include "flow/GameManager.hpp"
#include "feedback/killTally.hpp"
#include "game/game_types.hpp"
#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/render/offscreen_frame.hpp"
#include "platform/render/text_fit.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/render/widget_layout.hpp"
#include "platform/ui/text_label.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace game;

namespace {

struct ScreenSize {
    int width, height;
};
// The sizes the camera fit knows; 800x480 is the smallest of them.
constexpr ScreenSize kScreens[] = {{1280, 720}, {1920, 1080}, {2560, 1440}, {800, 480}, {2160, 1080}, {2960, 1440}};
constexpr float kLeastShrink = 0.85f;

// Half a pixel of slack for layout rounding.
bool inside(const gw::ScreenRect& r, const gw::ScreenRect& p) {
    return r.x >= p.x - 0.5f && r.y >= p.y - 0.5f && r.x + r.w <= p.x + p.w + 0.5f && r.y + r.h <= p.y + p.h + 0.5f;
}
bool overlap(const gw::ScreenRect& a, const gw::ScreenRect& b) {
    return a.x + 0.5f < b.x + b.w && b.x + 0.5f < a.x + a.w && a.y + 0.5f < b.y + b.h && b.y + 0.5f < a.y + a.h;
}

// The game at its longest values (9999 kills of each kind too), with every panel of the wave menu
// and every hint open at once.
void showLongestValues(gw::Engine& engine) {
    for (int i = 0; i < 70; ++i) engine.runFrame(1.0 / 60); // past the first wave banner
    GameManager& gm = *GameManager::instance;
    gm.wave = 9999;
    gm.topWave = 9999;
    gm.PlayerHealth = -99;
    engine.input().queueDirect(
        {gw::PointerEvent::Kind::Tap, engine.scene().findByPath("/HUD/SelectWarrior")->handle()});
    engine.runFrame(1.0 / 60);
    for (typeEnemy kind : {typeEnemy::boy, typeEnemy::girl, typeEnemy::frightened, typeEnemy::punk})
        for (int i = 0; i < 9999; ++i) killTally::instance->count(kind);
    gm.startWaveMenu();
    for (const char* panel : {"/HUD/WaveMenu/GameOver", "/HUD/WaveMenu/Pause"})
        engine.scene().findByPath(panel)->setActive(true);
    engine.runFrame(1.0 / 60);
    // The first game's hints show one at a time; here all of them.
    for (gw::SceneObject* hint : engine.scene().findByPath("/HUD/Hints")->children()) hint->setActive(true);
}

class LabelFit : public ::testing::Test {
protected:
    void SetUp() override {
        gw::registerEngineTypes();
        game::registerGameTypes();
        ASSERT_TRUE(frame.valid()) << frame.error();
        std::string error;
        ASSERT_TRUE(text.load(gw::TextRenderer::fontPath(""), error)) << error;
        text.setRenderer(frame.renderer());
        engine.setAds(std::make_unique<gw::SimulatedAdsSdk>(nullptr));
        engine.setScenePaths(gw::scenePathsIn(std::string(GW_SOURCE_DIR) + "/scenes"));
    }

    // Walks every label under every screen canvas at every size and checks it.
    void checkEveryLabel(int& labels) {
        for (const ScreenSize s : kScreens) {
            engine.screen().setSize(s.width, s.height);
            engine.scene().forEachObject([&](gw::SceneObject& root) {
                const auto* canvas = root.getComponent<gw::Canvas>();
                if (!canvas || canvas->mode() != gw::CanvasMode::Screen || !root.activeInHierarchy()) return;
                std::map<const gw::SceneObject*, gw::ScreenRect> placed;
                gw::walkWidgets(root, *canvas, s.width, s.height, engine.screen().safeInsets(), 1,
                                [&](const gw::SceneObject& o, const gw::ScreenRect& r, float scale) {
                                    placed[&o] = r;
                                    const auto* label = o.getComponent<gw::TextLabel>();
                                    if (!label || label->text().empty()) return;
                                    ++labels;
                                    checkLabel(o, *label, r, scale, s, placed);
                                });
            });
        }
    }

    void checkLabel(const gw::SceneObject& o, const gw::TextLabel& label, const gw::ScreenRect& r, float scale,
                    ScreenSize s, const std::map<const gw::SceneObject*, gw::ScreenRect>& placed) {
        SCOPED_TRACE(o.path() + " \"" + label.text() + "\" at " + std::to_string(s.width) + "x" +
                     std::to_string(s.height));
        const float asked = label.fontSize() * scale;
        const float px = gw::fitPixelHeight(
            label.text(), r.w, r.h, asked,
            [this](std::string_view line, float size) { return text.lineWidth(line, size); },
            [this](float size) { return text.lineHeight(size); });
        EXPECT_GE(px, kLeastShrink * asked) << "the rectangle is too small for the text";
        // What the renderer then draws stays inside the rectangle.
        std::size_t start = 0;
        int lines = 0;
        for (; start <= label.text().size(); ++lines) {
            std::size_t end = label.text().find('\n', start);
            if (end == std::string::npos) end = label.text().size();
            EXPECT_LE(text.lineWidth(std::string_view(label.text()).substr(start, end - start), px), r.w);
            start = end + 1;
        }
        EXPECT_LE(text.lineHeight(px) * lines, r.h);
        EXPECT_TRUE(inside(r, {0, 0, float(s.width), float(s.height)})) << "off the screen";
        for (const gw::SceneObject* up = o.parent(); up; up = up->parent()) {
            const auto it = placed.find(up);
            if (it != placed.end()) { EXPECT_TRUE(inside(r, it->second)) << "outside " << up->path(); }
        }
        // Labels side by side (the sign's texts) keep apart.
        for (const gw::SceneObject* sibling : o.parent()->children()) {
            const auto it = placed.find(sibling);
            if (sibling == &o || it == placed.end() || !sibling->getComponent<gw::TextLabel>()) continue;
            EXPECT_FALSE(overlap(r, it->second)) << "overlaps " << sibling->path();
        }
    }

    gw::OffscreenFrame frame{16, 16};
    gw::TextRenderer text;
    gw::Engine engine{gw::Engine::Options{.seed = 5, .quietLog = true}};
};

TEST_F(LabelFit, MenuLabelsFitWithTheLongestBestWave) {
    engine.store().set("TopWave", 9999);
    engine.store().set("CurrentNumberGameStart", 1); // the best wave shows from the second menu on
    std::vector<std::string> errors;
    ASSERT_TRUE(engine.loadScene(0, &errors)) << errors.front();
    engine.runFrame(1.0 / 60);
    int labels = 0;
    checkEveryLabel(labels);
    EXPECT_GT(labels, 0);
}

TEST_F(LabelFit, GameLabelsAndEveryPanelFitWithTheLongestValues) {
    std::vector<std::string> errors;
    ASSERT_TRUE(engine.loadScene(1, &errors)) << errors.front();
    showLongestValues(engine);
    int labels = 0;
    checkEveryLabel(labels);
    EXPECT_GT(labels, 0);
    // A game that raised the best shows "NEW BEST!" in the best wave's place.
    engine.scene().findByPath("/HUD/WaveMenu/GameOver/Result/Best")->setActive(false);
    engine.scene().findByPath("/HUD/WaveMenu/GameOver/Result/NewBest")->setActive(true);
    int withNewBest = 0;
    checkEveryLabel(withNewBest);
    EXPECT_EQ(withNewBest, labels);
}

} // namespace
