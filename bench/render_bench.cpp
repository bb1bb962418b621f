// Drawing a graveyard with 300 walking, animated enemies (each with its world-canvas health
// bar) and a HUD at 1280x720 on SDL's software renderer, beside what the simulation itself costs
// per frame (Engine::runFrame) on the same scene in the same run.

#include "platform/anim/animator.hpp"
#include "platform/anim/sprite_renderer.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/render/offscreen_frame.hpp"
#include "platform/render/scene_renderer.hpp"
#include "platform/render/sprite_cache.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/screen/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Walks left and comes back in from the right, so sprites and bars move every frame.
class RenderBenchWalker final : public gw::Component {
    GW_COMPONENT(RenderBenchWalker)
public:
    static void reflect(gw::TypeBuilder<RenderBenchWalker>& t) { t.field("speed", &RenderBenchWalker::speed); }
    void update() override {
        gw::Vec3 p = object().position();
        p.x -= speed * engine().time().deltaTime();
        if (p.x < -9) p.x += 18;
        object().setPosition(p);
    }
    float speed = 1.5f;
};

template <class T>
void set(T& c, const char* name, const nlohmann::json& value) {
    struct Reader final : gw::FieldReader {
        void error(const std::string& what) override { std::fprintf(stderr, "bench scene: %s\n", what.c_str()); std::abort(); }
        void pushPath(const std::string&) override {}
        void popPath() override {}
        gw::SceneObject* resolveObject(const std::string&) override { return nullptr; }
    } reader;
    c.type().field(name)->read(value, c, reader);
}

gw::SceneObject* widget(gw::Scene& s, const char* name, gw::SceneObject* parent, const nlohmann::json& rect) {
    gw::SceneObject* o = s.createObject(name, parent);
    auto* r = o->addComponent<gw::UiRect>();
    for (const auto& [k, v] : rect.items()) set(*r, k.c_str(), v);
    return o;
}

struct Stage {
    static constexpr int kWidth = 1280, kHeight = 720, kEnemies = 300;

    Stage() : engine(gw::Engine::Options{.seed = 5, .quietLog = true}), frame(kWidth, kHeight),
              sprites(frame.renderer(), std::string(GW_SOURCE_DIR) + "/assets", [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); }),
              text(frame.renderer()), renderer(frame.renderer(), sprites, text) {
        gw::registerEngineTypes();
        std::string error;
        if (!text.load(gw::TextRenderer::fontPath(""), error)) std::fprintf(stderr, "%s\n", error.c_str());
        engine.screen().setSize(kWidth, kHeight);
        gw::Scene& s = engine.scene();
        gw::SceneObject* cam = s.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<gw::Camera>();
        auto sprite = [&](const char* name, gw::Vec3 at, const nlohmann::json& fields) {
            gw::SceneObject* o = s.createObject(name);
            o->setPosition(at);
            auto* sr = o->addComponent<gw::SpriteRenderer>();
            for (const auto& [k, v] : fields.items()) set(*sr, k.c_str(), v);
            return o;
        };
        sprite("Background", {-10, 5.625f, 10}, {{"sprite", "background"}, {"size", {20, 11.25}}, {"sortingOrder", -10}});
        for (int x = -10; x < 10; ++x)
            for (int y : {-3, -4}) sprite("Ground", {float(x), float(y), 5}, {{"sprite", "ground"}, {"sortingOrder", -5}});
        sprite("TombStone", {-6.5f, -3, 1}, {{"sprite", "tomb_stone"}, {"size", {2, 2.5}}});
        const char* kinds[] = {"boy", "girl", "frightened", "punk"};
        for (int i = 0; i < kEnemies; ++i) {
            gw::SceneObject* e = sprite(kinds[i % 4], {-8.5f + 17.0f * i / kEnemies, -3.0f + 0.004f * (i % 50), 0},
                                        {{"sprite", kinds[i % 4]}, {"size", {1.5, 1.5}}});
            set(*e->addComponent<gw::Animator>(), "states", {"Run"});
            e->addComponent<RenderBenchWalker>()->speed = 1.0f + 0.002f * i;
            gw::SceneObject* bar = s.createObject("Bar", e);
            set(*bar->addComponent<gw::Canvas>(), "mode", "world");
            set(*widget(s, "Frame", bar, {{"pivot", {0.5, 0}}, {"offset", {0, 1.6}}, {"size", {1.25, 0.25}}})->addComponent<gw::FillImage>(),
                "sprite", "healthbar_frame");
            auto* fill = widget(s, "Fill", bar, {{"pivot", {0, 0}}, {"offset", {-0.5625, 1.6625}}, {"size", {1.125, 0.125}}})
                             ->addComponent<gw::FillImage>();
            set(*fill, "sprite", "healthbar_fill");
            fill->setFillAmount(0.3f + 0.7f * (i % 10) / 10.0f);
        }
        gw::SceneObject* hud = s.createObject("HUD");
        hud->addComponent<gw::Canvas>();
        auto label = [&](const char* name, const nlohmann::json& rect, const char* textValue, float size) {
            auto* l = widget(s, name, hud, rect)->addComponent<gw::TextLabel>();
            l->setText(textValue);
            set(*l, "fontSize", size);
        };
        label("Health", {{"anchor", {0, 1}}, {"pivot", {0, 1}}, {"offset", {20, -16}}, {"size", {300, 64}}}, "Health: 5", 34);
        label("Wave", {{"anchor", {0.5, 1}}, {"pivot", {0.5, 1}}, {"offset", {0, -16}}, {"size", {420, 64}}}, "Wave 12", 44);
        set(*widget(s, "Attack", hud, {{"anchor", {1, 0}}, {"pivot", {1, 0}}, {"offset", {-56, 56}}, {"size", {170, 170}}})
                 ->addComponent<gw::FillImage>(), "sprite", "button_attack");
        auto* gauge = widget(s, "Gauge", hud, {{"anchor", {1, 0}}, {"pivot", {1, 0}}, {"offset", {-39, 39}}, {"size", {204, 204}}})
                          ->addComponent<gw::FillImage>();
        set(*gauge, "sprite", "attack_gauge");
        set(*gauge, "fillMethod", "radial");
        gauge->setFillAmount(0.6f);
        engine.runFrame(1.0 / 60);
    }

    gw::Engine engine;
    gw::OffscreenFrame frame;
    gw::SpriteCache sprites;
    gw::TextRenderer text;
    gw::SceneRenderer renderer;
};

} // namespace

GW_DEFINE_COMPONENT(RenderBenchWalker)

static void BM_SimulationFrame300Enemies(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) stage.engine.runFrame(1.0 / 60);
    state.counters["objects"] = static_cast<double>(stage.engine.scene().liveObjectCount());
}
BENCHMARK(BM_SimulationFrame300Enemies)->Unit(benchmark::kMicrosecond);

static void BM_DrawFrame300Enemies1280x720Software(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        stage.engine.runFrame(1.0 / 60); // the sprites move and animate, as in play
        stage.renderer.draw(stage.engine, Stage::kWidth, Stage::kHeight);
    }
    state.counters["sprites"] = stage.renderer.stats().sprites;
    state.counters["widgets"] = stage.renderer.stats().widgets;
}
BENCHMARK(BM_DrawFrame300Enemies1280x720Software)->Unit(benchmark::kMillisecond);
