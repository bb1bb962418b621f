#include "platform/app/windowed/windowed_app.hpp"

#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/windowed/device_input.hpp"
#include "platform/app/windowed/mixer_audio_backend.hpp"
#include "platform/app/windowed/pending_audio_backend.hpp"
#include "platform/app/windowed/session_recorder.hpp"
#include "platform/app/windowed/watch_app.hpp"
#include "platform/app/windowed/quiet_alsa.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/png_file.hpp"
#include "platform/render/scene_renderer.hpp"
#include "platform/render/sprite_cache.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/render/turn_cover.hpp"
#include "platform/core/file_io.hpp"
#include "platform/store/file_int_store.hpp"
#include "platform/store/file_text_store.hpp"
#include "platform/board/board_requests.hpp"
#include "platform/store/recording_shelf.hpp"

#include <iostream>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <ostream>

namespace gw {

namespace {
constexpr double kLongestFrame = 0.25; // real seconds; a stall beyond this is not replayed
constexpr double kAdLoadSeconds = 1.0;
constexpr const char* kWatchSetting = "watch"; // set by the game: what it asks to be watched
constexpr const char* kNoDisplayHint = "; `gravewatch shot` draws without one\n";

// True when SDL_VIDEODRIVER names `driver` (SDL reads a comma-separated list there).
bool askedForDriver(const char* driver) {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    if (!env) return false;
    const std::string list = std::string(",") + env + ",";
    return list.find(std::string(",") + driver + ",") != std::string::npos;
}
// Today in UTC as YYYY-MM-DD: the daily graveyard's day.
std::string utcDate() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}
} // namespace

WindowedApp::WindowedApp(WindowedOptions options) : options_(std::move(options)) {}

WindowedApp::~WindowedApp() {
    watching_.reset(); // drawn with this window's renderer
    if (engine_ && recorder_) endSession();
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
    engine.setTextStore(std::make_unique<FileTextStore>(folder, log));
    // --board URL is kept for later launches; "off" forgets it.
    std::string address = options_.boardAddress;
    if (address == "off") engine.textStore().set(kBoardAddressKey, "");
    else if (!address.empty()) engine.textStore().set(kBoardAddressKey, address);
    address = engine.textStore().get(kBoardAddressKey);
    if (!address.empty() && options_.makeBoard)
        if (auto board = options_.makeBoard(address, folder, log)) engine.setBoard(std::move(board));
    if (options_.keepRecordings) shelf_ = std::make_unique<RecordingShelf>(folder + "/recordings");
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
    recorder_ = std::make_unique<SessionRecorder>(engine);
    input_ = std::make_unique<DeviceInput>(engine, [this](const InputAction& a) { recorder_->act(a); });

    engine.setScenePaths(scenePathsIn(options_.sceneDir));
    engine.setSceneOverrides(options_.overrides);
    if (const int code = openRecording(err)) return code;
    std::vector<std::string> errors;
    if (!engine.loadScene(0, &errors)) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }
    lastCounter_ = SDL_GetPerformanceCounter();
    return 0;
}

// The session's settings, the trace when asked for, and the watch on scene loads: before the
// first scene, so that the recording starts where a replay starts.
int WindowedApp::openRecording(std::ostream& err) {
    Engine& engine = *engine_;
    if (!options_.traceFile.empty()) {
        trace_.open(options_.traceFile, std::ios::binary | std::ios::trunc);
        if (!trace_) {
            err << options_.traceFile << ": cannot be written\n";
            return 2;
        }
        engine.trace().open(&trace_);
        engine.log().addSink([&engine](std::string_view line) {
            if (engine.trace().enabled()) engine.trace().emit("log", {{"text", std::string(line)}});
        });
    }
    Recording r;
    r.seed = engine.random().seed();
    std::string problem;
    r.scenes = sceneSetHash(engine.scenePaths(), problem);
    if (r.scenes.empty()) {
        err << problem << '\n';
        return 2;
    }
    r.scene = 0;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    r.screenWidth = std::clamp(w, 1, kMaxScreenSide);
    r.screenHeight = std::clamp(h, 1, kMaxScreenSide);
    r.adAutoDismissSeconds = 0;
    r.overrides = options_.overrides;
    r.store = engine.store().snapshot();
    r.settings = {{"date", utcDate()}};
    recorder_->begin(std::move(r));
    engine.onSceneLoaded([this](Scene&) { sceneChanged_ = true; });
    return 0;
}

// Notes where each game starts and keeps it when it is over or left.
void WindowedApp::followGame() {
    Engine& engine = *engine_;
    if (sceneChanged_) {
        sceneChanged_ = false;
        if (gameStartFrame_ >= 0 && !gameKept_) keepGame(false);
        gameStartFrame_ = engine.scene().index() == options_.gameScene ? engine.time().frameCount() : -1;
        gameKept_ = gameStartFrame_ < 0;
        lastWave_ = 0;
    }
    if (gameStartFrame_ < 0 || gameKept_) return;
    if (options_.waveOf) lastWave_ = options_.waveOf(engine);
    if (options_.gameOver && options_.gameOver(engine)) keepGame(true);
}

void WindowedApp::keepGame(bool over) {
    gameKept_ = true;
    const std::string daily = engine_->setting("daily");
    nlohmann::json info = {{"gameStartFrame", gameStartFrame_}, {"wave", lastWave_}, {"over", over}};
    if (!daily.empty()) info["daily"] = daily;
    lastGame_ = recorder_->bytes(info);
    std::string problem;
    if (shelf_ && !shelf_->keep(lastGame_, lastWave_, daily, problem)) engine_->log().write("recording: " + problem);
    else if (shelf_ && options_.onGameKept) options_.onGameKept();
}

void WindowedApp::act(const InputAction& action) { recorder_->act(action); }

std::string WindowedApp::sessionRecording() const { return recorder_ ? recorder_->bytes({{"session", true}}) : ""; }

bool WindowedApp::watch(const std::string& bytes, const std::string& label) {
    HeadlessOptions settings;
    std::vector<InputAction> actions;
    std::ostringstream err;
    if (bytes.empty() || !HeadlessRunner::readReplayBytes(bytes, label, settings, actions, err)) {
        engine_->log().write(bytes.empty() ? label + ": nothing recorded yet" : err.str());
        return false;
    }
    settings.sceneDir = options_.sceneDir;
    settings.botNamed = options_.botNamed;
    WatchOptions watch;
    watch.window = options_;
    watch.startFrame = settings.recordInfo.is_object() ? settings.recordInfo.value("gameStartFrame", 0L) : 0L;
    auto view = std::make_unique<WatchApp>(
        watch, std::make_unique<WatchPlayer>(std::move(settings), std::move(actions)), renderer_, *text_, *scene_);
    if (view->start(err) != 0) {
        engine_->log().write(err.str());
        return false;
    }
    watching_ = std::move(view);
    return true;
}

// What the game asks to be watched ("last": the game just played, "best": the best game kept).
void WindowedApp::followWatchRequest() {
    const std::string asked = engine_->setting(kWatchSetting);
    if (asked.empty()) return;
    recorder_->setting(kWatchSetting, "");
    if (asked.rfind(kBoardWatchPrefix, 0) == 0) {
        const long long id = std::atoll(asked.c_str() + std::strlen(kBoardWatchPrefix));
        engine_->board().fetchRecording(id);
        boardWatchAsked_ = true;
    } else if (asked == "last") {
        watch(lastGame_, "the last game");
    } else if (asked == "best" && shelf_) {
        std::string bytes, problem;
        readRegularFile(shelf_->bestPath(), Recording::kMaxBytes, bytes, problem);
        watch(bytes, shelf_->bestPath());
    }
}

// The game's board requests: the game just played sent under the stored name, and a run of the
// board downloaded and watched (the answer left in a setting the board screen reads).
void WindowedApp::followBoard() {
    const std::string asked = engine_->setting(kBoardRequestSetting);
    if (!asked.empty()) {
        recorder_->setting(kBoardRequestSetting, "");
        const std::string name = engine_->textStore().get(kBoardNameKey);
        // The name panel takes taps: whether it shows is recorded, for a replay to show it alike.
        if (asked == "submit" && name.empty()) {
            recorder_->setting(kBoardNamingSetting, "1");
        } else if (asked == "cancel") {
            recorder_->setting(kBoardNamingSetting, "");
        } else if (!name.empty()) {
            recorder_->setting(kBoardNamingSetting, "");
            engine_->board().submit(lastGame_, name, lastWave_);
        }
    }
    // The player's best run on the board, whether sent now or from the queue: their own rank.
    std::int64_t id = 0;
    int wave = 0;
    while (engine_->board().takeStored(id, wave)) {
        TextStore& kept = engine_->textStore();
        if (kept.get(kBoardRunKey).empty() || wave >= std::atoi(kept.get(kBoardRunWaveKey).c_str())) {
            kept.set(kBoardRunKey, std::to_string(id));
            kept.set(kBoardRunWaveKey, std::to_string(wave));
        }
    }
    BoardRecordingReply reply;
    if (!boardWatchAsked_ || !engine_->board().takeRecording(reply)) return;
    boardWatchAsked_ = false;
    std::string answer = reply.message.empty() ? "the board did not send it" : reply.message;
    if (reply.outcome == BoardOutcome::Ok)
        answer =
            watch(reply.bytes, "run " + std::to_string(reply.id) + " of the board") ? "ok" : "it cannot be played here";
    engine_->log().aside("board: watching run " + std::to_string(reply.id) + ": " + answer);
    engine_->setSetting(kBoardWatchAnswerSetting, answer);
}

// SDL's text input follows the game's text entry (an on-screen keyboard on a phone).
void WindowedApp::followTextEntry() {
    const bool open = engine_->textEntry().isOpen();
    if (open == typing_) return;
    typing_ = open;
    if (open) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// One frame of the watch view; when it closes the game comes back where it was.
bool WindowedApp::watchFrame() {
    if (mixer_) mixer_->setSuspended(true);
    if (watching_->runFrame()) return true;
    const bool quit = watching_->quitRequested();
    watching_.reset();
    if (quit) {
        endSession();
        return false;
    }
    input_->releaseAll();
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

// The game being played is kept, and --record gets the whole session.
void WindowedApp::endSession() {
    if (sessionEnded_) return;
    sessionEnded_ = true;
    if (gameStartFrame_ >= 0 && !gameKept_) keepGame(false);
    if (options_.recordFile.empty()) return;
    std::string problem;
    if (!replaceFile(options_.recordFile, sessionRecording(), problem)) std::cerr << problem << '\n';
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
    recorder_->screen(std::clamp(width, 1, kMaxScreenSide), std::clamp(height, 1, kMaxScreenSide));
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
    // While a recording is watched the game waits, as in the background, and hears nothing.
    if (watching_) return watchFrame();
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
    if (quit) {
        endSession(); // every stored value was written when it was set
        return false;
    }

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
    recorder_->suspend(background);
    recorder_->setting("date", utcDate());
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
    engine.runFrame(fixedFrameSeconds_ > 0 ? recorder_->fixedFrameSeconds(dt) : recorder_->frameSeconds(dt));
    if (engine.halted()) return false;
    followGame();
    followWatchRequest();
    followBoard();
    followTextEntry();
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
        endSession();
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
