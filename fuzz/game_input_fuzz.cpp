// The shipped game played with any sequence of player input: taps, presses and fingers on every
// widget that takes them (HUD buttons, hero selectors, joystick, attack button, the menu's play
// button), the stick axes, the buttons' commands, scene loads, ads dismissed, the app sent to the
// background, and waits. Each input byte pair is one step:
//
//   byte 0: bits 0-3 the step kind, bits 4-6 a small parameter, bit 7 "same frame" (no frame runs
//           after this step, so several steps can land in one frame)
//   byte 1: the target (an index into the widgets or commands), an axis value, or frames to wait
//
// The first byte of the input seeds the engine. After every frame the run must keep its
// properties: no failure reported by the engine, a bounded number of live objects, a stored best
// wave that never goes down, a time scale of 0 or 1, at most one hero, and a game that is never
// frozen with nothing on screen to unfreeze it.

#include "fuzz_support.hpp"
#include "game_fuzz_support.hpp"

#include "flow/GameManager.hpp"
#include "game/game_types.hpp"
#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/headless/input_script.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/store/file_int_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_rect.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace game;

namespace {

constexpr double kDt = 1.0 / 30;
constexpr long kMaxFrames = 2700;      // 90 s of play: an idle player has lost by then
constexpr int kMaxLoads = 8;           // scene loads (restarts, menu and back) before the steps stop
constexpr std::size_t kMaxSteps = 600; // steps read from one input; the rest is ignored
constexpr long kSettleFrames = 60;     // frames run after the last step, so its effects show
constexpr int kScreenWidth = 1280, kScreenHeight = 720;
// The game scene holds 274 objects and a game stays near 300, idle or played: enemies walk into the
// grave or die, arrows and bolts live under half a second, a load starts afresh. 2000 is several
// times that; growing past it means objects are kept that should have gone.
constexpr std::size_t kMaxLiveObjects = 2000;
// A timed pause freezes the game for 1 s of real time; longer frozen with neither the pause panel
// nor the game-over panel up (nothing the player could tap to go on) is a stuck game.
constexpr double kMaxSilentFreeze = 2.0;

enum Kind {
    kTap,        // a tap aimed at a widget (what scripts and the bot send)
    kDown,       // pointer down aimed at a widget
    kUp,         // pointer up aimed at a widget
    kFingerTap,  // a finger tap on the screen where a widget is (hit-tested like a real touch)
    kFingerDown, // a finger pressed there
    kFingerUp,   // a finger lifted there
    kFingerMove, // a pressed finger dragged there (the joystick)
    kHorizontal, // the horizontal stick axis
    kVertical,   // the vertical stick axis
    kCommand,    // a button's bound command run directly
    kLoad,       // load scene 0 (menu) or 1 (game)
    kDismissAd,  // the player closes the interstitial
    kBackground, // the app goes to the background or comes back
    kScreenTap,  // a finger tap at any screen point (world objects, gaps between widgets)
    kWait,
    kWaitLong,
};

std::string storeFolder;
std::vector<std::string> widgets; // every object of the shipped scenes that takes pointer input
struct BoundCommand {
    std::string path, method;
};
std::vector<BoundCommand> commands; // every button's command in the shipped scenes

// Objects that take pointer input and button commands, from both shipped scenes, in scene order.
void learnScenes() {
    gw::Engine engine(gw::Engine::Options{.seed = 1, .quietLog = true});
    engine.setScenePaths(gw::scenePathsIn(GW_SOURCE_DIR "/scenes"));
    constexpr std::uint32_t kPointerHooks = gw::kHookTap | gw::kHookPointerDown | gw::kHookPointerUp;
    for (int index : {0, 1}) {
        std::vector<std::string> errors;
        gw::fuzz::require(engine.loadScene(index, &errors), "the shipped scenes load");
        engine.scene().forEachObject([](gw::SceneObject& o) {
            bool takesInput = false;
            for (const auto& c : o.components()) takesInput = takesInput || (c->type().hooks() & kPointerHooks) != 0;
            if (const auto* button = o.getComponent<gw::Button>()) {
                takesInput = true;
                const gw::Command& click = button->onClick();
                if (const gw::Component* target = click.target.get(); target && click.method) {
                    BoundCommand c{target->object().path(), click.method->name};
                    if (std::none_of(commands.begin(), commands.end(),
                                     [&](const BoundCommand& k) { return k.path == c.path && k.method == c.method; }))
                        commands.push_back(std::move(c));
                }
            }
            if (takesInput && std::find(widgets.begin(), widgets.end(), o.path()) == widgets.end())
                widgets.push_back(o.path());
        });
    }
    // The shipped HUD has more than these; fewer means the look-up above has gone blind.
    for (const char* path : {"/HUD/Play", "/HUD/Pause", "/HUD/Sound", "/HUD/SelectArcher", "/HUD/SelectMage",
                             "/HUD/SelectWarrior", "/HUD/Joystick", "/HUD/AttackButton", "/HUD/WaveMenu/Pause/Resume",
                             "/HUD/WaveMenu/GameOver/Restart", "/HUD/WaveMenu/GameOver/MainMenu"})
        gw::fuzz::require(std::find(widgets.begin(), widgets.end(), path) != widgets.end(), path);
    gw::fuzz::require(commands.size() >= 6, "the shipped buttons have their commands");
    // GW_FUZZ_LIST=1 prints the indices, for writing seed inputs by hand.
    if (!std::getenv("GW_FUZZ_LIST")) return;
    for (std::size_t i = 0; i < widgets.size(); ++i) std::fprintf(stderr, "widget %zu: %s\n", i, widgets[i].c_str());
    for (std::size_t i = 0; i < commands.size(); ++i)
        std::fprintf(stderr, "command %zu: %s.%s\n", i, commands[i].path.c_str(), commands[i].method.c_str());
}

// A point of a widget's screen rectangle: the centre or one of three points near its edges.
bool spotOn(gw::Engine& engine, const std::string& path, unsigned spot, float& x, float& y) {
    gw::SceneObject* o = engine.scene().findByPath(path);
    const gw::UiRect* rect = o ? o->getComponent<gw::UiRect>() : nullptr;
    if (!rect) return false;
    const gw::ScreenRect r = rect->screenRect(kScreenWidth, kScreenHeight);
    static const float fx[] = {0.5f, 0.05f, 0.95f, 0.5f};
    static const float fy[] = {0.5f, 0.05f, 0.5f, 0.95f};
    x = r.x + r.w * fx[spot % 4];
    y = r.y + r.h * fy[spot % 4];
    return true;
}

struct Run {
    gw::Engine& engine;
    long frames = 0;
    std::int32_t best = 0;
    double silentFreeze = 0;

    void frame() {
        const bool suspended = engine.suspended();
        engine.runFrame(kDt);
        ++frames;
        check(suspended);
    }

    bool shown(const char* path) const {
        const gw::SceneObject* o = engine.scene().findByPath(path);
        return o && o->activeInHierarchy();
    }

    void check(bool wasSuspended) {
        if (!engine.failures().empty()) {
            std::fprintf(stderr, "engine failure: %s\n", engine.failures().front().c_str());
            gw::fuzz::require(false, "the engine reports no failure");
        }
        gw::fuzz::require(engine.scene().liveObjectCount() <= kMaxLiveObjects, "the live objects stay bounded");
        const std::int32_t stored = engine.store().get("TopWave");
        gw::fuzz::require(stored >= best, "the stored best wave never goes down");
        best = stored;
        const float scale = engine.time().timeScale();
        gw::fuzz::require(scale == 0.0f || scale == 1.0f, "the time scale is 0 or 1");
        int heroes = 0;
        engine.scene().forEachWithTag("Player", [&heroes](gw::SceneObject&) { ++heroes; });
        gw::fuzz::require(heroes <= 1, "at most one hero");

        // On screen, not as the manager's flags say: a panel hidden by its parent offers nothing.
        const GameManager* manager = GameManager::instance.get();
        const bool explained =
            !manager || !manager->hasWaveMenu() || shown("/HUD/WaveMenu/Pause") || shown("/HUD/WaveMenu/GameOver");
        if (scale == 0.0f && !explained && !wasSuspended) silentFreeze += kDt;
        else silentFreeze = 0;
        if (silentFreeze > kMaxSilentFreeze)
            std::fprintf(stderr, "frame %ld, scene %d: time scale 0 for %.2f s of real time, no panel up\n", frames,
                         engine.scene().index(), silentFreeze);
        gw::fuzz::require(silentFreeze <= kMaxSilentFreeze, "the game is never frozen with no panel to go on");
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gw::fuzz::prepareGame();
    storeFolder = gw::fuzz::scratchFolder("game_input");
    learnScenes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::filesystem::remove(storeFolder + "/gravewatch.json");

    gw::Engine engine(gw::Engine::Options{.seed = 1u + data[0], .quietLog = true});
    engine.screen().setSize(kScreenWidth, kScreenHeight);
    engine.setAds(std::make_unique<gw::SimulatedAdsSdk>());
    engine.setStore(std::make_unique<gw::FileIntStore>(storeFolder, [](const std::string& m) {
        std::fprintf(stderr, "store: %s\n", m.c_str());
        gw::fuzz::require(false, "the store in the scratch folder works");
    }));
    engine.setScenePaths(gw::scenePathsIn(GW_SOURCE_DIR "/scenes"));
    std::vector<std::string> errors;
    gw::fuzz::require(engine.loadScene(1, &errors), "the game scene loads");

    Run run{engine};
    int loads = 0;
    engine.onSceneLoaded([&loads](gw::Scene&) { ++loads; });
    const std::size_t steps = std::min((size - 1) / 2, kMaxSteps);
    for (std::size_t i = 0; i < steps && run.frames < kMaxFrames && loads < kMaxLoads; ++i) {
        const std::uint8_t op = data[1 + 2 * i], arg = data[2 + 2 * i];
        const unsigned param = (op >> 4) & 7u;
        const bool sameFrame = (op & 0x80) != 0;
        const std::string& widget = widgets[arg % widgets.size()];
        gw::InputAction a;
        std::string problem; // a target missing from the running scene is a step that does nothing
        float x = 0, y = 0;
        long wait = 1;
        switch (static_cast<Kind>(op & 0x0F)) {
        case kTap:
        case kDown:
        case kUp:
            a.kind = (op & 0x0F) == kTap    ? gw::InputAction::Kind::Tap
                     : (op & 0x0F) == kDown ? gw::InputAction::Kind::Down
                                            : gw::InputAction::Kind::Up;
            a.target = widget;
            gw::applyInputAction(engine, a, problem);
            break;
        case kFingerTap:
        case kFingerDown:
        case kFingerUp:
        case kFingerMove: {
            static const gw::PointerEvent::Kind kinds[] = {gw::PointerEvent::Kind::Tap, gw::PointerEvent::Kind::Down,
                                                           gw::PointerEvent::Kind::Up, gw::PointerEvent::Kind::Move};
            if (spotOn(engine, widget, param >> 1, x, y))
                engine.input().queue({kinds[(op & 0x0F) - kFingerTap], static_cast<int>(param & 1u), x, y});
            break;
        }
        case kHorizontal:
        case kVertical:
            a.kind = gw::InputAction::Kind::Axis;
            a.target = (op & 0x0F) == kHorizontal ? "Horizontal" : "Vertical";
            a.value = (static_cast<float>(arg) - 127.0f) / 127.0f; // 0: -1, 127: 0, 254 and 255: 1
            gw::applyInputAction(engine, a, problem);
            break;
        case kCommand:
            a.kind = gw::InputAction::Kind::Command;
            a.target = commands[arg % commands.size()].path;
            a.method = commands[arg % commands.size()].method;
            gw::applyInputAction(engine, a, problem);
            break;
        case kLoad:
            a.kind = gw::InputAction::Kind::Load;
            a.index = arg & 1;
            gw::applyInputAction(engine, a, problem);
            break;
        case kDismissAd: engine.ads().dismiss(); break;
        case kBackground: engine.setSuspended((arg & 1) != 0); break;
        case kScreenTap:
            engine.input().queue({gw::PointerEvent::Kind::Tap, 0, arg / 255.0f * kScreenWidth,
                                  static_cast<float>(param) / 7.0f * kScreenHeight});
            break;
        case kWait: wait = 1 + arg % 32; break;
        case kWaitLong: wait = 1 + arg; break;
        }
        if (sameFrame) continue;
        for (long f = 0; f < wait && run.frames < kMaxFrames; ++f) run.frame();
    }
    // The app comes back and the game goes on a little: what the last steps set off must settle.
    engine.setSuspended(false);
    for (long f = 0; f < kSettleFrames; ++f) run.frame();

    // What the store holds on disk is the best wave reached: a new start of the game reads it back.
    const gw::FileIntStore reread(storeFolder, nullptr);
    gw::fuzz::require(reread.get("TopWave") == run.best, "the best wave on disk is the one stored");
    return 0;
}
