// The game in a browser: the windowed driver on SDL2's emscripten backend, its runFrame() called
// from the browser's animation frame. The persistent store lives on IndexedDB (IDBFS at /persist):
// loaded before the game opens, written back after every save, so the best wave survives reloads.
// Scene overrides may come from the page's address (?set=/Path.Component.field=value), for
// tests and measurements only.

#include "game/game_types.hpp"
#include "platform/app/windowed/windowed_app.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/scenefile/scene_loader.hpp"

#include <emscripten.h>

#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kStoreFolder = "/persist";
constexpr const char* kStoreFile = "/persist/gravewatch.json";
constexpr int kStatsEvery = 60; // frames between reports of the frame time to the page

std::unique_ptr<gw::WindowedApp> app;
ino_t storeNode = 0;
long frames = 0;
double frameMsSum = 0, frameMsMax = 0;

// Every save writes a new file and renames it into place, so a new inode means a new save.
void persistIfSaved() {
    struct stat st {};
    if (::stat(kStoreFile, &st) != 0 || st.st_ino == storeNode) return;
    storeNode = st.st_ino;
    EM_ASM(Module.gwPersist());
}

void frame(void*) {
    const double start = emscripten_get_now();
    const bool open = app->runFrame();
    const double ms = emscripten_get_now() - start;
    persistIfSaved();
    ++frames;
    frameMsSum += ms;
    if (ms > frameMsMax) frameMsMax = ms;
    if (frames == 1) EM_ASM(Module.gwFirstFrame());
    if (frames % kStatsEvery == 0) {
        EM_ASM({ Module.gwFrameStats($0, $1); }, frameMsSum / kStatsEvery, frameMsMax);
        frameMsSum = frameMsMax = 0;
    }
    if (!open) emscripten_cancel_main_loop();
}

} // namespace

/// One frame now, outside the animation frame: the page calls it when the tab is hidden, so the
/// game sees the hide and suspends before the browser stops animation frames.
extern "C" EMSCRIPTEN_KEEPALIVE void gw_web_frame() {
    if (app) frame(nullptr);
}

/// Adds a scene override ("/Path.Component.field=value") for the game about to open; 0 when the
/// text is malformed (the reason goes to the console).
extern "C" EMSCRIPTEN_KEEPALIVE int gw_web_override(const char* text) {
    static std::vector<gw::SceneOverride> overrides;
    gw::SceneOverride o;
    std::string error;
    if (!gw::SceneOverride::parse(text, o, error)) {
        std::cerr << "set " << text << ": " << error << '\n';
        return 0;
    }
    overrides.push_back(std::move(o));
    gw::SceneLoader::setOverrides(overrides);
    return 1;
}

/// Opens the game once the store has been read from IndexedDB; 0, or the driver's exit code.
extern "C" EMSCRIPTEN_KEEPALIVE int gw_web_start() {
    gw::WindowedOptions options;
    options.dataDir = kStoreFolder;
    options.sceneDir = "/game/scenes";
    options.assetDir = "/game/assets";
    options.fontPath = "/game/fonts/DejaVuSans.ttf";
    app = std::make_unique<gw::WindowedApp>(options);
    if (const int code = app->open(std::cerr)) {
        app.reset();
        return code;
    }
    struct stat st {};
    if (::stat(kStoreFile, &st) == 0) storeNode = st.st_ino;
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return 0;
}

int main() {
    gw::registerEngineTypes();
    gw::registerGameTypes();
    // The page mounts the store, loads it, then calls gw_web_start (boot.js).
    EM_ASM(Module.gwMain());
    return 0;
}
