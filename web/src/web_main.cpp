// The game in a browser: the windowed driver on SDL2's emscripten backend, its runFrame() called
// from the browser's animation frame. The persistent store lives on IndexedDB (IDBFS at /persist):
// loaded before the game opens, written back after every save, so the best wave survives reloads.
// For tests and measurements the page's address may name a scene to start in (?scene=1, after
// the menu has opened) and scene overrides for it (?set=/Path.Component.field=value); and
// gw_web_query answers what they ask of the running game (read only).

#include "web_board_client.hpp"

#include "game/GameFollow.hpp"
#include "game/game_types.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/headless/recording.hpp"
#include "platform/app/windowed/watch_app.hpp"
#include "platform/app/windowed/windowed_app.hpp"
#include "platform/core/base64.hpp"
#include "platform/core/file_io.hpp"
#include "platform/core/component_type.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"
#include "platform/screen/screen.hpp"
#include "platform/store/int_store.hpp"
#include "platform/ui/ui_rect.hpp"

#include <nlohmann/json.hpp>

#include <emscripten.h>

#include <sys/stat.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kStoreFolder = "/persist";
constexpr const char* kStoreFile = "/persist/gravewatch.json";
constexpr const char* kSettingsFile = "/persist/settings.json"; // the player's name, the board's address
constexpr int kStatsEvery = 60;                                 // frames between reports of the frame time to the page
// Frames between looks for a new save: a stat() goes through the JavaScript file system, a few
// per cent of a frame with a hundred enemies on a slow phone.
constexpr int kStoreCheckEvery = 15;

std::unique_ptr<gw::WindowedApp> app;
bool covered = false;  // asked for before the game opens too
gw::SafeInsets insets; // likewise
int shownScene = -1;
bool opened = false;                      // every open step done: frames may run
std::vector<gw::SceneOverride> overrides; // for the game about to open
ino_t storeNode = 0, settingsNode = 0;
long frames = 0;
double frameMsSum = 0, frameMsMax = 0;

// Every save writes a new file and renames it into place, so a new inode means a new save.
bool savedAnew(const char* file, ino_t& node) {
    struct stat st {};
    if (::stat(file, &st) != 0 || st.st_ino == node) return false;
    node = st.st_ino;
    return true;
}

void persistIfSaved() {
    const bool store = savedAnew(kStoreFile, storeNode);
    if (savedAnew(kSettingsFile, settingsNode) || store) EM_ASM(Module.gwPersist());
}

// The audio device (an audio context and its processing node: one of the longest steps of the
// start) opens in a task of its own after the first frame; nothing can be heard before the
// player's first tap, and the menu's tune goes on there from where the scene left it.
void openAudio(void*) {
    if (app) app->openAudio();
}

// The line the game asks the player to type (the name on the board) shows as the page's text
// field, since a phone opens its keyboard for a real one only; the field's text comes back
// through gw_web_entry_text.
bool entryShown = false;
std::string entryShownText; // what the field was last told or said

void followTextEntry() {
    gw::Engine* engine = app ? app->engine() : nullptr;
    if (!engine) return;
    const gw::TextEntry& entry = engine->textEntry();
    if (entry.isOpen() && (!entryShown || entry.text() != entryShownText)) {
        entryShownText = entry.text();
        entryShown = true;
        EM_ASM({ Module.gwEntryOpen(UTF8ToString($0)); }, entryShownText.c_str());
    } else if (!entry.isOpen() && entryShown) {
        entryShown = false;
        EM_ASM(Module.gwEntryClose());
    }
}

void runOneFrame(bool storeCheck) {
    const double start = emscripten_get_now();
    const bool open = app->runFrame();
    const double ms = emscripten_get_now() - start;
    followTextEntry();
    if (storeCheck || frames % kStoreCheckEvery == 0) persistIfSaved();
    ++frames;
    frameMsSum += ms;
    if (ms > frameMsMax) frameMsMax = ms;
    if (frames == 1) {
        EM_ASM(Module.gwFirstFrame());
        emscripten_async_call(openAudio, nullptr, 0);
    }
    if (gw::Engine* engine = gw::Engine::current(); engine && engine->scene().index() != shownScene) {
        shownScene = engine->scene().index();
        EM_ASM({ Module.gwSceneShown($0); }, shownScene);
    }
    if (frames % kStatsEvery == 0) {
        EM_ASM({ Module.gwFrameStats($0, $1); }, frameMsSum / kStatsEvery, frameMsMax);
        frameMsSum = frameMsMax = 0;
    }
    if (!open) emscripten_cancel_main_loop();
}

void frame(void*) { runOneFrame(false); }

} // namespace

/// One frame now, outside the animation frame: the page calls it when the tab is hidden, so the
/// game sees the hide and suspends before the browser stops animation frames.
extern "C" EMSCRIPTEN_KEEPALIVE void gw_web_frame() {
    if (app && opened) runOneFrame(true); // a hidden page may be closed: what was saved goes now
}

/// The page has just refreshed the store folder from IndexedDB, where another tab of the game may
/// have written its copy: the store merges that file into its own values (a record keeps the
/// larger) and writes the whole file again, for the page to send back. That write is no new save.
extern "C" EMSCRIPTEN_KEEPALIVE void gw_web_store_merge() {
    gw::Engine* engine = app ? app->engine() : nullptr;
    if (!engine) return;
    engine->store().saveAgain();
    struct stat st {};
    if (::stat(kStoreFile, &st) == 0) storeNode = st.st_ino;
}

/// The page's text field now holds `text`: it becomes the game's typed line, which takes what it
/// may (its cap, no control or bidirectional characters); what it took, for the field to show.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gw_web_entry_text(const char* text) {
    gw::Engine* engine = app ? app->engine() : nullptr;
    if (!engine || !engine->textEntry().isOpen()) return "";
    gw::TextEntry& entry = engine->textEntry();
    while (entry.length() > 0) entry.erase();
    entry.type(text);
    entryShownText = entry.text();
    return entryShownText.c_str();
}

/// The page's field was confirmed (1: OK or Enter) or cancelled (0: Cancel or Escape).
extern "C" EMSCRIPTEN_KEEPALIVE void gw_web_entry_end(int confirmed) {
    gw::Engine* engine = app ? app->engine() : nullptr;
    if (!engine || !engine->textEntry().isOpen()) return;
    if (confirmed) engine->textEntry().confirm();
    else engine->textEntry().cancel();
}

/// The page covers the game (1) or shows it again (0): a phone held upright is asked to turn
/// sideways, and the game waits meanwhile as it does in a hidden tab.
extern "C" EMSCRIPTEN_KEEPALIVE void gw_web_cover(int cover) {
    covered = cover != 0;
    if (app) app->setCovered(covered);
}

/// The safe area of the screen changed (a notched phone turned): insets in drawing-buffer pixels
/// that the game's screen widgets keep clear of.
extern "C" EMSCRIPTEN_KEEPALIVE void gw_web_insets(int left, int top, int right, int bottom) {
    insets = {left, top, right, bottom};
    if (gw::Engine* engine = gw::Engine::current()) engine->screen().setSafeInsets(insets);
}

/// Adds a scene override ("/Path.Component.field=value") for the game about to open; 0 when the
/// text is malformed (the reason goes to the console).
extern "C" EMSCRIPTEN_KEEPALIVE int gw_web_override(const char* text) {
    gw::SceneOverride o;
    std::string error;
    if (!gw::SceneOverride::parse(text, o, error)) {
        std::cerr << "set " << text << ": " << error << '\n';
        return 0;
    }
    overrides.push_back(std::move(o));
    if (app && app->engine()) app->engine()->setSceneOverrides(overrides);
    return 1;
}

/// What the page asks of the running game, as JSON text (valid until the next call):
///   "state"          {"scene", "frame", "gameTime", "timeScale", "suspended", "enemies", "screen": [w, h]}
///   "store KEY"      the persistent integer KEY
///   "text KEY"       the kept text KEY (the name on the board), "" when none
///   "axis NAME"      the joystick axis NAME ("Horizontal", "Vertical") in [-1, 1]
///   "rect PATH"      the widget at PATH in drawing-buffer pixels [x, y, w, h], or null
///   "object PATH"    the object at PATH with its components' serialized fields, or null
///   "widgets"        every active widget: [{"path", "rect", "types", "onClick"?}]
///   "watching"       the watch view: {"frame", "frames", "paused", "speed"}, or null when none
///   "recording"      the session so far: {"base64": the recording's bytes, "dump": the state now,
///                    as `sim --replay --dump` writes it}
extern "C" EMSCRIPTEN_KEEPALIVE const char* gw_web_query(const char* question) {
    static std::string answer;
    nlohmann::json out = nullptr;
    gw::Engine* engine = app ? app->engine() : nullptr;
    const std::string q = question;
    const auto space = q.find(' ');
    const std::string verb = q.substr(0, space);
    const std::string arg = space == std::string::npos ? std::string() : q.substr(space + 1);
    if (engine && verb == "state") {
        out = {{"scene", engine->scene().index()},
               {"frame", engine->time().frameCount()},
               {"gameTime", engine->time().gameTime()},
               {"timeScale", engine->time().timeScale()},
               {"suspended", engine->suspended()},
               {"enemies", engine->scene().findAllWithTag("Enemy").size()},
               {"screen", {engine->screen().width(), engine->screen().height()}}};
    } else if (engine && verb == "store") {
        out = engine->store().get(arg);
    } else if (engine && verb == "text") {
        out = engine->textStore().get(arg);
    } else if (engine && verb == "axis") {
        out = engine->input().axis(arg);
    } else if (engine && verb == "rect") {
        gw::SceneObject* o = engine->scene().findByPath(arg);
        const gw::UiRect* ui = o ? o->getComponent<gw::UiRect>() : nullptr;
        if (ui) {
            const gw::ScreenRect r = ui->screenRect(engine->screen().width(), engine->screen().height());
            out = {r.x, r.y, r.w, r.h};
        }
    } else if (engine && verb == "widgets") {
        out = nlohmann::json::array();
        const int w = engine->screen().width(), h = engine->screen().height();
        engine->scene().forEachObject([&](gw::SceneObject& o) {
            const gw::UiRect* ui = o.getComponent<gw::UiRect>();
            if (!ui || !o.activeInHierarchy()) return;
            const gw::ScreenRect r = ui->screenRect(w, h);
            nlohmann::json widget = {
                {"path", o.path()}, {"rect", {r.x, r.y, r.w, r.h}}, {"types", nlohmann::json::array()}};
            for (const auto& c : o.components()) {
                widget["types"].push_back(c->type().name());
                for (const auto& f : c->type().fields())
                    if (f->name() == "onClick") widget["onClick"] = f->write(*c);
            }
            out.push_back(std::move(widget));
        });
    } else if (app && app->watchView() && verb == "watching") {
        gw::WatchApp& view = *app->watchView();
        out = {{"frame", view.player().frame()},
               {"frames", view.player().frames()},
               {"paused", view.paused()},
               {"speed", view.speed()}};
    } else if (engine && verb == "recording") {
        out = {{"base64", gw::Base64::encode(app->sessionRecording())}, {"dump", gw::dumpScene(*engine)}};
    } else if (engine && verb == "object") {
        if (gw::SceneObject* o = engine->scene().findByPath(arg)) {
            out = {{"path", o->path()}, {"active", o->activeInHierarchy()}};
            for (const auto& c : o->components()) {
                nlohmann::json fields;
                for (const auto& f : c->type().fields()) fields[f->name()] = f->write(*c);
                out["components"][c->type().name()] = std::move(fields);
            }
        }
    }
    answer = out.dump();
    return answer.c_str();
}

/// Shows the recording at `path` (a file the page wrote) in the watch view; 0 when it cannot be read
/// (the problem is on the console).
extern "C" EMSCRIPTEN_KEEPALIVE int gw_web_watch(const char* path) {
    std::string bytes, problem;
    if (!app || gw::readRegularFile(path, gw::Recording::kMaxBytes, bytes, problem) != gw::ReadResult::Ok) return 0;
    return app->watch(bytes, "the recording") ? 1 : 0;
}

/// From the next frame on, each frame advances the game by `seconds` (0: by the time since the
/// last one, as always). For measurements: a frame's work at a phone's rate, here where the
/// browser draws frames more slowly than a phone would.
extern "C" EMSCRIPTEN_KEEPALIVE void gw_web_fixed_frame(double seconds) {
    if (app) app->setFixedFrameSeconds(seconds);
}

/// Replaces the running scene by scene `index` now; 0 (problems on the console) when it fails.
extern "C" EMSCRIPTEN_KEEPALIVE int gw_web_load(int index) {
    gw::Engine* engine = app ? app->engine() : nullptr;
    std::vector<std::string> errors;
    if (engine && engine->loadScene(index, &errors)) return 1;
    for (const auto& e : errors) std::cerr << e << '\n';
    return 0;
}

namespace {
int nextOpenStep = 0;
int preparePasses = 0;
constexpr int kMostPreparePasses = 16;
void prepareNext(void*);

// The game opens a step a browser task (window, renderer, engine, main menu), so that no one task holds
// the page for the whole set-up; then the page hears it is open and the frames begin.
void openNext(void*) {
    if (const int code = app->openStep(nextOpenStep, std::cerr)) {
        app.reset();
        EM_ASM({ Module.gwFailed($0); }, code);
        return;
    }
    if (++nextOpenStep < gw::WindowedApp::kOpenSteps) {
        emscripten_async_call(openNext, nullptr, 0);
        return;
    }
    // The safe area is laid out in the warm-up draws already, as in the first frame.
    if (gw::Engine* engine = gw::Engine::current()) engine->screen().setSafeInsets(insets);
    emscripten_async_call(prepareNext, nullptr, 0);
}

// The text atlases the first frame needs, baked one a browser task before it; a bounded number
// of passes, the first frame bakes whatever is left.
void prepareNext(void*) {
    if (!app) return;
    if (!app->prepareStep() && ++preparePasses < kMostPreparePasses) {
        emscripten_async_call(prepareNext, nullptr, 0);
        return;
    }
    app->setCovered(covered);
    if (gw::Engine* engine = gw::Engine::current()) engine->screen().setSafeInsets(insets);
    savedAnew(kStoreFile, storeNode);
    savedAnew(kSettingsFile, settingsNode);
    opened = true;
    EM_ASM(Module.gwOpened());
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
}
} // namespace

/// Opens the game once the store has been read from IndexedDB, over the next browser tasks; a
/// failure reaches the page through Module.gwFailed with the driver's exit code.
extern "C" EMSCRIPTEN_KEEPALIVE void gw_web_start() {
    gw::WindowedOptions options;
    options.dataDir = kStoreFolder;
    options.sceneDir = "/game/scenes";
    options.assetDir = "/game/assets";
    options.fontPath = "/game/fonts/DejaVuSans.ttf";
    options.overrides = overrides;
    options.deferAudio = true;
    // The kept games (/persist/recordings: the last ones and the best) go to IndexedDB at once.
    options.onGameKept = [] { EM_ASM(Module.gwPersist()); };
    // The leaderboard is the page's own origin, which serves the API beside the page
    // (`gravewatch board --site`); its outbox lives in IndexedDB, not in the store's folder.
    options.boardAddress = emscripten_run_script_string("location.origin");
    options.makeBoard = [](const std::string& address, const std::string&, std::function<void(const std::string&)>) {
        return std::make_unique<gw::WebBoardClient>(address);
    };
    game::followGames(options);
    app = std::make_unique<gw::WindowedApp>(options);
    nextOpenStep = 0;
    preparePasses = 0;
    openNext(nullptr);
}

int main() {
    gw::registerEngineTypes();
    game::registerGameTypes();
    // The page mounts the store, loads it, then calls gw_web_start (boot.js).
    EM_ASM(Module.gwMain());
    return 0;
}
