// Drawing a graveyard with 300 walking, animated enemies (each with its world-canvas health
// bar) and a HUD at 1280x720 on SDL's software renderer, beside what the simulation itself costs
// per frame (Engine::runFrame) on the same scene in the same run. On a GPU path (SDL's OpenGL or
// OpenGL ES renderer in a window; Mesa's llvmpipe under a virtual display stands in for a GPU)
// the same frame is timed beside a bare SDL loop that draws the same quads from one texture with
// one SDL_RenderGeometry call, in the same process: the ratio and the texture switches per frame.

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

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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
        void error(const std::string& what) override {
            std::fprintf(stderr, "bench scene: %s\n", what.c_str());
            std::abort();
        }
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

    explicit Stage(SDL_Renderer* target)
        : engine(gw::Engine::Options{.seed = 5, .quietLog = true}),
          sprites(target, std::string(GW_SOURCE_DIR) + "/assets",
                  [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); }),
          text(target), renderer(target, sprites, text) {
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
        sprite("Background", {-10, 5.625f, 10},
               {{"sprite", "background"}, {"size", {20, 11.25}}, {"sortingOrder", -10}});
        for (int x = -10; x < 10; ++x)
            for (int y : {-3, -4})
                sprite("Ground", {float(x), float(y), 5}, {{"sprite", "ground"}, {"sortingOrder", -5}});
        sprite("TombStone", {-6.5f, -3, 1}, {{"sprite", "tomb_stone"}, {"size", {2, 2.5}}});
        const char* kinds[] = {"boy", "girl", "frightened", "punk"};
        for (int i = 0; i < kEnemies; ++i) {
            gw::SceneObject* e = sprite(kinds[i % 4], {-8.5f + 17.0f * i / kEnemies, -3.0f + 0.004f * (i % 50), 0},
                                        {{"sprite", kinds[i % 4]}, {"size", {1.5, 1.5}}});
            set(*e->addComponent<gw::Animator>(), "states", {"Run"});
            e->addComponent<RenderBenchWalker>()->speed = 1.0f + 0.002f * i;
            gw::SceneObject* bar = s.createObject("Bar", e);
            set(*bar->addComponent<gw::Canvas>(), "mode", "world");
            set(*widget(s, "Frame", bar, {{"pivot", {0.5, 0}}, {"offset", {0, 1.6}}, {"size", {1.25, 0.25}}})
                     ->addComponent<gw::FillImage>(),
                "sprite", "healthbar_frame");
            auto* fill =
                widget(s, "Fill", bar, {{"pivot", {0, 0}}, {"offset", {-0.5625, 1.6625}}, {"size", {1.125, 0.125}}})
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
        label("Health", {{"anchor", {0, 1}}, {"pivot", {0, 1}}, {"offset", {20, -16}}, {"size", {300, 64}}},
              "Health: 5", 34);
        label("Wave", {{"anchor", {0.5, 1}}, {"pivot", {0.5, 1}}, {"offset", {0, -16}}, {"size", {420, 64}}}, "Wave 12",
              44);
        set(*widget(s, "Attack", hud,
                    {{"anchor", {1, 0}}, {"pivot", {1, 0}}, {"offset", {-56, 56}}, {"size", {170, 170}}})
                 ->addComponent<gw::FillImage>(),
            "sprite", "button_attack");
        auto* gauge = widget(s, "Gauge", hud,
                             {{"anchor", {1, 0}}, {"pivot", {1, 0}}, {"offset", {-39, 39}}, {"size", {204, 204}}})
                          ->addComponent<gw::FillImage>();
        set(*gauge, "sprite", "attack_gauge");
        set(*gauge, "fillMethod", "radial");
        gauge->setFillAmount(0.6f);
        engine.runFrame(1.0 / 60);
    }

    gw::Engine engine;
    gw::SpriteCache sprites;
    gw::TextRenderer text;
    gw::SceneRenderer renderer;
};

} // namespace

GW_DEFINE_COMPONENT(RenderBenchWalker)

static void BM_SimulationFrame300Enemies(benchmark::State& state) {
    gw::OffscreenFrame frame(Stage::kWidth, Stage::kHeight);
    Stage stage(frame.renderer());
    for (auto _ : state) stage.engine.runFrame(1.0 / 60);
    state.counters["objects"] = static_cast<double>(stage.engine.scene().liveObjectCount());
}
BENCHMARK(BM_SimulationFrame300Enemies)->Unit(benchmark::kMicrosecond);

static void BM_DrawFrame300Enemies1280x720Software(benchmark::State& state) {
    gw::OffscreenFrame frame(Stage::kWidth, Stage::kHeight);
    Stage stage(frame.renderer());
    for (auto _ : state) {
        stage.engine.runFrame(1.0 / 60); // the sprites move and animate, as in play
        stage.renderer.draw(stage.engine, Stage::kWidth, Stage::kHeight);
    }
    state.counters["sprites"] = stage.renderer.stats().sprites;
    state.counters["widgets"] = stage.renderer.stats().widgets;
}
BENCHMARK(BM_DrawFrame300Enemies1280x720Software)->Unit(benchmark::kMillisecond);

namespace {

// A window with SDL's OpenGL (else OpenGL ES 2) renderer; not ok where there is no display.
struct GpuWindow {
    GpuWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("no display: ") + SDL_GetError();
            return;
        }
        // Naming a driver turns SDL's batching of draws off unless asked for; the game names
        // none, so it draws batched (and asks for it, in case the environment names a driver).
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        for (const char* driver : {"opengl", "opengles2"}) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
            window = SDL_CreateWindow("render bench", 0, 0, Stage::kWidth, Stage::kHeight, 0);
            if (!window) break;
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
            SDL_RendererInfo info{};
            if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && std::string(info.name) == driver) {
                name = info.name;
                return;
            }
            if (renderer) SDL_DestroyRenderer(renderer);
            SDL_DestroyWindow(window);
            renderer = nullptr;
            window = nullptr;
        }
        why = "no OpenGL or OpenGL ES renderer";
    }
    ~GpuWindow() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return renderer != nullptr; }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string name, why;
};

// The stage's quads as a bare SDL program would draw them: the backdrop, the ground tiles, the
// stone, each enemy with its bar frame and fill, the two HUD images, every one cut from one
// texture and all in one SDL_RenderGeometry call. Positions follow the walkers every frame.
class BareQuads {
public:
    BareQuads(SDL_Texture* texture, const gw::SpriteCache::Frame& cut) : texture_(texture) {
        int tw = 1, th = 1;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        u0_ = static_cast<float>(cut.x) / tw, v0_ = static_cast<float>(cut.y) / th;
        u1_ = static_cast<float>(cut.x + cut.w) / tw, v1_ = static_cast<float>(cut.y + cut.h) / th;
    }

    void draw(SDL_Renderer* r, Stage& stage) {
        vertices_.clear();
        indices_.clear();
        const float ppu = Stage::kHeight / 11.25f; // pixels per world unit (the stage's camera)
        auto quad = [&](float x, float y, float w, float h) {
            const int base = static_cast<int>(vertices_.size());
            const SDL_Color c{255, 255, 255, 255};
            vertices_.push_back({{x, y}, c, {u0_, v0_}});
            vertices_.push_back({{x + w, y}, c, {u1_, v0_}});
            vertices_.push_back({{x + w, y + h}, c, {u1_, v1_}});
            vertices_.push_back({{x, y + h}, c, {u0_, v1_}});
            for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
        };
        quad(0, 0, Stage::kWidth, Stage::kHeight);
        for (int i = 0; i < 40; ++i)
            quad(static_cast<float>(i % 20) * ppu, Stage::kHeight - ppu * static_cast<float>(1 + i / 20), ppu, ppu);
        quad(3.5f * ppu, 8 * ppu, 2 * ppu, 2.5f * ppu);
        stage.engine.scene().forEachObject([&](const gw::SceneObject& o) {
            if (!o.getComponent<RenderBenchWalker>()) return;
            const float x = (o.position().x + 10) * ppu, y = (5.625f - o.position().y) * ppu;
            quad(x - 0.75f * ppu, y - 1.5f * ppu, 1.5f * ppu, 1.5f * ppu);
            quad(x - 0.625f * ppu, y - 1.85f * ppu, 1.25f * ppu, 0.25f * ppu);
            quad(x - 0.5625f * ppu, y - 1.79f * ppu, 1.125f * ppu, 0.125f * ppu);
        });
        quad(Stage::kWidth - 226.0f, Stage::kHeight - 226.0f, 170, 170);
        quad(Stage::kWidth - 243.0f, Stage::kHeight - 243.0f, 204, 204);
        SDL_SetRenderDrawColor(r, 10, 12, 30, 255);
        SDL_RenderClear(r);
        SDL_RenderGeometry(r, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    std::size_t quads() const { return vertices_.size() / 4; }

private:
    SDL_Texture* texture_;
    float u0_ = 0, v0_ = 0, u1_ = 1, v1_ = 1;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// Waits for the GPU to finish the frame: one pixel read back, as a present would wait on vsync.
void finish(SDL_Renderer* r) {
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

// The game's renderer on the GPU path, timed against the bare loop in every iteration (the
// simulation frame that moves the sprites runs untimed in between). Reported: the game's draw
// (manual time), the bare loop's, their ratio, and the game's texture switches per frame.
static void BM_DrawFrame300EnemiesGpuVsBareSdl(benchmark::State& state) {
    GpuWindow gpu;
    if (!gpu.ok()) {
        state.SkipWithError(gpu.why.c_str());
        return;
    }
    Stage stage(gpu.renderer);
    stage.renderer.draw(stage.engine, Stage::kWidth, Stage::kHeight); // loads every sprite
    const gw::SpriteCache::Entry* boy = stage.sprites.get("boy");
    if (!boy || boy->frames.empty() || boy->frames[0].empty() || !boy->frames[0][0].texture) {
        state.SkipWithError("the boy sprite did not load");
        return;
    }
    BareQuads bare(boy->frames[0][0].texture, boy->frames[0][0]);
    double game = 0, baseline = 0;
    for (auto _ : state) {
        stage.engine.runFrame(1.0 / 60);
        auto t0 = std::chrono::steady_clock::now();
        stage.renderer.draw(stage.engine, Stage::kWidth, Stage::kHeight);
        finish(gpu.renderer);
        const double g = since(t0);
        t0 = std::chrono::steady_clock::now();
        bare.draw(gpu.renderer, stage);
        finish(gpu.renderer);
        const double b = since(t0);
        game += g;
        baseline += b;
        state.SetIterationTime(g);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = baseline / n * 1e3;
    state.counters["ratio"] = baseline > 0 ? game / baseline : 0;
    state.counters["switches"] = stage.renderer.stats().textureSwitches;
    state.counters["pages"] = static_cast<double>(stage.sprites.pageCount());
    state.counters["quads"] = static_cast<double>(bare.quads());
    state.SetLabel(gpu.name);
}
BENCHMARK(BM_DrawFrame300EnemiesGpuVsBareSdl)->Unit(benchmark::kMillisecond)->UseManualTime();
