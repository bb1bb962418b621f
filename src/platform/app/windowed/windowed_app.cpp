#include "platform/app/windowed/windowed_app.hpp"

#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/windowed/device_input.hpp"
#include "platform/app/windowed/mixer_audio_backend.hpp"
#include "platform/app/windowed/pending_audio_backend.hpp"
#include "platform/app/windowed/quiet_alsa.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/png_file.hpp"
#include "platform/render/scene_renderer.hpp"
#include "platform/render/sprite_cache.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/render/turn_cover.hpp"
#include "platform/store/file_int_store.hpp"

#include <iostream>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ostream>

namespace gw {

namespace {
constexpr double kLongestFrame = 0.25; // real seconds; a stall beyond this is not replayed
constexpr double kAdLoadSeconds = 1.0;
constexpr const char* kNoDisplayHint = "; `gravewatch shot` draws without one\n";

// True when SDL_VIDEODRIVER names `driver` (SDL reads a comma-separated list there).
bool askedForDriver(const char* driver) {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    if (!env) return false;
    const std::string list = std::string(",") + env + ",";
    return list.find(std::string(",") + driver + ",") != std::string::npos;
}
} // namespace

WindowedApp::WindowedApp(WindowedOptions options) : options_(std::move(options)) {}

WindowedApp::~WindowedApp() {
    // The scene goes first (its sound sources stop on the device), textures before their renderer.
    input_.reset();
    engine_.reset();
    scene_.reset();
    sprites_.reset();
    text_.reset();
    if (prepareTarget_) SDL_DestroyTexture(prepareTarget_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

int WindowedApp::open(std::ostream& err) {
    for (int step = 0; step < kOpenSteps; ++step)
        if (const int code = openStep(step, err)) return code;
    return 0;
}

int WindowedApp::openStep(int step, std::ostream& err) {
    switch (step) {
    case 0: return openWindow(err);
    case 1: return openRenderer(err);
    case 2: return openEngine();
    default: return openScene(err);
    }
}

int WindowedApp::openWindow(std::ostream& err) {
    // The font first: a missing font stops the game before a window flashes up.
    text_ = std::make_unique<TextRenderer>();
    std::string problem;
    if (!text_->load(TextRenderer::fontPath(options_.fontPath), problem)) {
        err << "gravewatch: " << problem << '\n';
        return 2;
    }

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // pixel art stays sharp when scaled
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SDL batches draws unless a driver is named (SDL_RENDER_DRIVER): batched either way, the
    // sprites of a frame reach the GPU in a few submissions instead of one each.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        err << "gravewatch: no display: " << SDL_GetError() << kNoDisplayHint;
        return 2;
    }
    sdlStarted_ = true;
    // Without a display SDL falls back to a driver that draws nowhere, and the game would run
    // unseen at full speed with nothing pacing it. Only when asked for by name is that wanted.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && !askedForDriver(driver) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        err << "gravewatch: no display: no X11 or Wayland display to open a window on "
               "(DISPLAY and WAYLAND_DISPLAY are unset or cannot be reached)"
            << kNoDisplayHint;
        return 2;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Gravewatch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (!window_) {
        err << "gravewatch: the window cannot be opened: " << SDL_GetError() << '\n';
        return 1;
    }
    return 0;
}

int WindowedApp::openRenderer(std::ostream& err) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        err << "gravewatch: no renderer for the window: " << SDL_GetError() << '\n';
        return 1;
    }
    text_->setRenderer(renderer_);
    return 0;
}

int WindowedApp::openEngine() {
    Engine::Options eo;
    eo.seed = options_.seed;
    eo.verboseLog = options_.verbose;
    engine_ = std::make_unique<Engine>(eo);
    Engine& engine = *engine_;
    auto log = [&engine](const std::string& m) { engine.log().write(m); };
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    engine.log().write(std::string("renderer: ") + info.name);
    const std::string folder = options_.dataDir.empty() ? FileIntStore::defaultFolder() : options_.dataDir;
    engine.setStore(std::make_unique<FileIntStore>(folder, log));
    SimulatedAdsOptions ads;
    ads.loadSeconds = kAdLoadSeconds;
    ads.autoDismissSeconds = 0; // the player closes it
    engine.setAds(std::make_unique<SimulatedAdsSdk>(&engine.trace(), ads));
    if (options_.deferAudio) {
        auto pending = std::make_unique<PendingAudioBackend>();
        pendingAudio_ = pending.get();
        engine.audio().setBackend(std::move(pending));
    } else {
        openDevice();
    }
    return 0;
}

void WindowedApp::openAudio() {
    if (pendingAudio_) openDevice();
}

void WindowedApp::openDevice() {
    Engine& engine = *engine_;
    PendingAudioBackend* pending = pendingAudio_;
    pendingAudio_ = nullptr;
    const QuietAlsa quiet; // the failure below is reported once, in the game's own words
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine.log().write(std::string("sound: no audio device (") + SDL_GetError() + "); playing silent");
        return;
    }
    auto mixer = std::make_unique<MixerAudioBackend>(options_.assetDir,
                                                     [&engine](const std::string& m) { engine.log().write(m); });
    if (!mixer->open()) return;
    if (pending) pending->handOver(*mixer); // the sources the scene started meanwhile
    mixer_ = mixer.get();
    engine.audio().setBackend(std::move(mixer));
}

int WindowedApp::openScene(std::ostream& err) {
    Engine& engine = *engine_;
    auto log = [&engine](const std::string& m) { engine.log().write(m); };
    sprites_ = std::make_unique<SpriteCache>(renderer_, options_.assetDir, log);
    scene_ = std::make_unique<SceneRenderer>(renderer_, *sprites_, *text_);
    input_ = std::make_unique<DeviceInput>(engine);

    engine.setScenePaths(scenePathsIn(options_.sceneDir));
    engine.setSceneOverrides(options_.overrides);
    std::vector<std::string> errors;
    if (!engine.loadScene(0, &errors)) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }
    lastCounter_ = SDL_GetPerformanceCounter();
    return 0;
}

void WindowedApp::windowEvent(int event) {
    switch (event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
    default: break;
    }
}

void WindowedApp::followDrawableSize(int width, int height) {
    if (width != lastWidth_ || height != lastHeight_) {
        text_->clearAtlases(); // text and pre-scaled sizes follow the screen
        sprites_->clearScaled();
        lastWidth_ = width;
        lastHeight_ = height;
    }
    engine_->screen().setSize(width, height);
}

bool WindowedApp::prepareStep() {
    // Nothing of these draws may show (a browser shows whatever a task left on the canvas), and a
    // browser copies a canvas drawn on after each task: they go to a small texture, clipped. It
    // stays bound from the first pass to the last, as binding it waits for the GPU each time.
    if (!prepareTarget_) {
        SDL_GetRendererOutputSize(renderer_, &prepareWidth_, &prepareHeight_); // the screen's
        prepareTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 16, 16);
        if (prepareTarget_ && SDL_SetRenderTarget(renderer_, prepareTarget_) != 0) {
            SDL_DestroyTexture(prepareTarget_);
            prepareTarget_ = nullptr;
        }
    }
    const int w = std::max(1, prepareWidth_), h = std::max(1, prepareHeight_);
    followDrawableSize(w, h);
    text_->limitBaking(1);
    scene_->draw(*engine_, w, h);
    const bool done = !text_->bakingDeferred();
    text_->limitBaking(-1);
    if (!prepareTarget_) { // the screen goes back to the transparent black it had before
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderFlush(renderer_);
    if (done) endPrepare();
    return done;
}

void WindowedApp::endPrepare() {
    if (!prepareTarget_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(prepareTarget_);
    prepareTarget_ = nullptr;
}

bool WindowedApp::runFrame() {
    endPrepare(); // passes left undone: the frame draws on the screen and bakes what is left
    Engine& engine = *engine_;
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_WINDOWEVENT: windowEvent(e.window.event); break;
        case SDL_APP_WILLENTERBACKGROUND: minimised_ = true; break;
        case SDL_APP_DIDENTERFOREGROUND: minimised_ = false; break;
        case SDL_KEYDOWN:
            // F11 and Alt+Enter switch between the window and the whole screen.
            if (e.key.repeat == 0 &&
                (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
                const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                break;
            }
            input_->handle(e);
            break;
        default: input_->handle(e); break;
        }
    }
    if (quit) return false; // every stored value was written when it was set

    // The game sees the drawable size in pixels (larger than the window's points on HiDPI).
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_GetWindowSize(window_, &pw, &ph);
    w = std::max(1, w);
    h = std::max(1, h);
    followDrawableSize(w, h);
    input_->setScreen(w, h, pw > 0 ? static_cast<float>(w) / pw : 1.0f, ph > 0 ? static_cast<float>(h) / ph : 1.0f);

    // A window taller than wide shows the turn cover and waits behind it, as in the background.
    const bool upright = options_.coverUpright && needsTurnCover(w, h);
    const bool background = minimised_ || !focused_ || covered_ || upright;
    engine.setSuspended(background);
    // The engine holds the sound for the background; an interstitial silences the game too.
    if (mixer_) mixer_->setSuspended(background || engine.ads().showing());
    if (wasSuspended_ && !engine.suspended()) input_->releaseAll();
    input_->beginFrame();

    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt =
        fixedFrameSeconds_ > 0
            ? fixedFrameSeconds_
            : std::clamp(static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency()),
                         0.0, kLongestFrame);
    lastCounter_ = now;
    runSeconds_ += dt;
    engine.runFrame(dt);
    if (engine.halted()) return false;
    wasSuspended_ = engine.suspended();
    if (mixer_) mixer_->update(); // a slice of any long clip still being synthesised

    if (upright) {
        drawTurnCover(renderer_, *text_, w, h);
    } else {
        scene_->draw(engine, w, h);
        ScreenRect ring;
        if (input_->focusRing(ring)) scene_->drawFocus(ring);
    }
    // A screenshot is read before the present, while the frame is still the one drawn.
    if (!options_.screenshot.empty() && runSeconds_ >= options_.screenshotAfter) {
        writeScreenshot(w, h);
        return false;
    }
    SDL_RenderPresent(renderer_);
    return true;
}

bool WindowedApp::writeScreenshot(int width, int height) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    std::string problem;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) != 0)
        problem = SDL_GetError();
    else if (writePng(options_.screenshot, width, height, rgb.data(), width * 3, problem)) return true;
    engine_->log().write("screenshot: " + problem);
    return false;
}

int WindowedApp::run() {
    while (runFrame())
        if (idle()) SDL_Delay(50); // minimised: vsync no longer paces the loop
    // The game stopped on what it cannot go on with (a scene that failed to load): say why.
    if (engine_->halted()) {
        for (const auto& why : engine_->haltReasons()) std::cerr << why << '\n';
        return 2;
    }
    return 0;
}

} // namespace gw
