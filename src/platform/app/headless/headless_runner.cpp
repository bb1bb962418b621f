/*
 * Runs the game without a window for a number of frames, fed by a script, a replay or a bot, and
 * writes the trace, recording, scene dump and summary asked for. HeadlessRunner::run() turns its
 * input into options and a list of actions; HeadlessRun then sets up the engine, opens the trace,
 * loads the scene, steps the frames and writes the results. A replay overwrites the options it
 * carries, so it has to be read before framesToRun() and configureEngine() use them. A step that
 * returns false ends the run with exit code 2.
 */
#include "platform/app/headless/headless_runner.hpp"

#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/recording.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/data_dir.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/core/file_io.hpp"
#include "platform/core/json_depth.hpp"
#include "platform/core/text_file.hpp"
#include "platform/store/file_int_store.hpp"
#include "platform/time/frame_quantiser.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

namespace gw {
namespace {

// Pending scheduled calls by component, for full dumps.
using CallsByComponent = std::unordered_map<Handle, nlohmann::json, HandleHash>;

// A null calls pointer means the plain dump. With one, each component also gets its private state
// and its waiting calls, under keys in parentheses so that they cannot collide with the field
// names written beside them.
nlohmann::json dumpObject(SceneObject& o, const CallsByComponent* calls) {
    nlohmann::json j;
    j["path"] = o.path();
    j["id"] = o.describe();
    if (o.cosmetic()) j["cosmetic"] = true;
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    const Vec3 p = o.position();
    j["position"] = {p.x, p.y, p.z};
    const Vec3 r = o.rotation();
    j["rotation"] = {r.x, r.y, r.z};
    auto comps = nlohmann::json::array();
    for (const auto& c : o.components()) {
        nlohmann::json cj;
        cj["type"] = c->type().name();
        for (const auto& f : c->type().fields()) cj[f->name()] = f->write(*c);
        if (calls) {
            // Beside the fields under names no field can have: the private state and the timers.
            if (!c->type().states().empty()) {
                nlohmann::json state = nlohmann::json::object();
                for (const auto& st : c->type().states()) state[st->name()] = st->write(*c);
                cj["(private)"] = std::move(state);
            }
            if (auto it = calls->find(c->handle()); it != calls->end()) cj["(scheduled)"] = it->second;
        }
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}

} // namespace

std::vector<std::string> scenePathsIn(const std::string& sceneDir) {
    // The order gives the scenes their indexes: 0 is the menu and 1 the game, the same range
    // readReplaySettings() accepts for "scene".
    return {sceneDir + "/menu.json", sceneDir + "/game.json"};
}

std::string defaultSceneDir(const std::string& executable) {
    return findDataDir(executablePath(executable), "scenes", "GRAVEWATCH_SCENES", "game.json");
}

std::string missingScenesMessage(const std::string& executable, const std::string& sceneDir) {
    return missingDataMessage(executablePath(executable), sceneDir, "scenes", "GRAVEWATCH_SCENES", "game.json",
                              "--scene-dir");
}

// The plain dump holds the objects of the running scene; `all` adds private state, waiting calls
// and the templates. Waiting calls are grouped by component beforehand, so dumpObject() finds a
// component's own with one lookup.
std::string dumpScene(Engine& engine, bool all) {
    nlohmann::json out;
    out["scene"] = engine.scene().index();
    out["frame"] = engine.time().frameCount();
    out["gameTime"] = engine.time().gameTime();
    out["timeScale"] = engine.time().timeScale();
    CallsByComponent calls;
    if (all) {
        for (const Scheduler::PendingCall& p : engine.scheduler().pendingCalls()) {
            nlohmann::json call = {{"method", p.method->name}, {"due", p.due}};
            if (p.period > 0) call["period"] = p.period;
            // The first call for a target finds a null value, which push_back turns into an array.
            calls[p.target].push_back(std::move(call));
        }
    }
    auto objects = nlohmann::json::array();
    engine.scene().forEachObject([&](SceneObject& o) { objects.push_back(dumpObject(o, all ? &calls : nullptr)); });
    out["objects"] = std::move(objects);
    if (all) {
        auto templates = nlohmann::json::array();
        // A std::function, since the lambda has to call itself by name to reach the children below
        // each template root.
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            templates.push_back(dumpObject(o, &calls));
            for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
        };
        for (SceneObject* root : engine.scene().templateRoots()) walk(*root);
        out["templates"] = std::move(templates);
    }
    return out.dump(2);
}

HeadlessRunner::HeadlessRunner(HeadlessOptions options) : options_(std::move(options)) {}

namespace {

// One line of a replay as JSON; false after a message on `err` (`where` names the file and line).
bool parseReplayLine(const std::string& line, const std::string& where, nlohmann::json& j, std::ostream& err) {
    // Depth is measured on the raw text, so a line nested too deeply is refused before the parser
    // builds a value from it.
    if (jsonNestsDeeperThan(line)) {
        err << where << "arrays and objects nested deeper than " << kMaxJsonDepth << " levels\n";
        return false;
    }
    try {
        j = nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception&) {
        err << where << "not a JSON line\n";
        return false;
    }
    std::string key;
    // The parser accepts a repeated key and keeps just one of its values, so duplicates have to be
    // looked for in the text itself. Offsets count from 0 and columns from 1, hence the + 1.
    if (const std::size_t at = duplicateKeyAt(line, key); at != std::string::npos) {
        err << where << "column " << at + 1 << ": duplicate key " << quotedForMessage(key) << '\n';
        return false;
    }
    return true;
}

// The replay's first line: the run's settings, which win over the command line's.
bool readReplaySettings(const nlohmann::json& j, const std::string& where, HeadlessOptions& options,
                        std::ostream& err) {
    try {
        // On a const JSON value, operator[] with an absent key is undefined, so contains() has to
        // come first here and for the optional keys below. Required keys use at(), which throws
        // and ends in the catch.
        if (!j.is_object() || !j.contains("replay") || j["replay"] != 1) {
            err << where << "not a Gravewatch replay (version 1)\n";
            return false;
        }
        // Whole numbers are checked before they are converted: a cast of 1e30 to int is undefined.
        // The bounds are the command line's (--frames, --screen, --scene).
        long long frames = 0, width = 0, height = 0, scene = 0;
        const nlohmann::json& seed = j.at("seed");
        const bool hasScene = j.contains("scene") && !j["scene"].is_null();
        // The seed must be a non-negative whole number, so -1 and 1.5 are refused. The checks run
        // left to right and stop at the first failure, and a screen with fewer than two entries
        // throws instead of giving false.
        const bool whole = seed.is_number_unsigned() && readWholeNumber(j.at("frames"), 0, kMaxRunFrames, frames) &&
                           readWholeNumber(j.at("screen").at(0), 1, 16384, width) &&
                           readWholeNumber(j.at("screen").at(1), 1, 16384, height) &&
                           (!hasScene || readWholeNumber(j["scene"], 0, 1, scene));
        if (!whole) {
            err << where << "settings out of range\n";
            return false;
        }
        // Seed 0 asks for a new game each run: what was recorded could not be played again.
        if (seed.get<std::uint64_t>() == 0) {
            err << where << "seed 0 is not a recorded game (a replay names its seed, 1 or more)\n";
            return false;
        }
        // From here on the caller's options are changed one by one. A later failure leaves them
        // partly replaced, so they are not to be used after a false return.
        options.seed = seed.get<std::uint64_t>();
        options.dt = j.at("dt").get<double>();
        options.frames = static_cast<long>(frames);
        // framesToRun() prefers seconds to frames, so a duration left over from the command line
        // would override the replay's length.
        options.seconds.reset();
        if (hasScene) options.sceneIndex = static_cast<int>(scene);
        options.sceneFile = j.value("sceneFile", std::string());
        options.screenWidth = static_cast<int>(width);
        options.screenHeight = static_cast<int>(height);
        options.adsFailLoads = j.contains("adsFailLoads") && j["adsFailLoads"].get<bool>();
        options.overrides.clear();
        for (const auto& o : j.at("set")) {
            options.overrides.push_back(SceneOverride{o.at("object").get<std::string>(),
                                                      o.at("component").get<std::string>(),
                                                      o.at("field").get<std::string>(), o.at("value")});
        }
        // A step of exactly 1 second passes; 0 does not, since time would never advance.
        if (!(options.dt > 0 && options.dt <= 1)) {
            err << where << "settings out of range\n";
            return false;
        }
    } catch (const nlohmann::json::exception& e) {
        err << where << "malformed settings (" << e.what() << ")\n";
        return false;
    }
    return true;
}

// A line after the settings: one action, at a frame no earlier than the one before.
bool readReplayAction(const nlohmann::json& j, const std::string& where, std::vector<InputAction>& actions,
                      std::ostream& err) {
    InputAction a;
    std::string problem;
    if (!InputAction::fromJson(j, a, problem)) {
        err << where << problem << '\n';
        return false;
    }
    // Equal frames are allowed, so several actions can share a frame and keep their file order: 3,
    // 3, 5 passes and 3, 5, 4 does not. runFrames() walks the list with a single index and relies
    // on this order.
    if (!actions.empty() && a.frame < actions.back().frame) {
        err << where << "actions out of frame order\n";
        return false;
    }
    actions.push_back(a);
    return true;
}

} // namespace

bool HeadlessRunner::readReplay(const std::string& path, HeadlessOptions& options, std::vector<InputAction>& actions,
                                std::ostream& err) {
    std::string bytes, problem;
    if (readRegularFile(path, Recording::kMaxBytes, bytes, problem) != ReadResult::Ok) {
        err << path << ": " << (problem.empty() ? "cannot be read" : problem) << '\n';
        return false;
    }
    return readReplayBytes(bytes, path, options, actions, err);
}

namespace {

// A version 1 replay: JSON lines, the settings then one action a line.
bool readJsonLinesReplay(const std::string& text, const std::string& path, HeadlessOptions& options,
                         std::vector<InputAction>& actions, std::ostream& err) {
    std::istringstream in(text);
    std::string line;
    long lineNo = 0;
    bool header = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Blank lines are skipped but still counted, so messages give the line number an editor
        // shows. The first line that is not blank is taken as the settings.
        if (line.empty()) continue;
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        nlohmann::json j;
        if (!parseReplayLine(line, where, j, err)) return false;
        const bool read =
            header ? readReplayAction(j, where, actions, err) : readReplaySettings(j, where, options, err);
        if (!read) return false;
        header = true;
    }
    if (!header) {
        err << path << ": empty replay\n";
        return false;
    }
    return true;
}

// Hands a parsed recording over to the options and actions, moving the larger parts, so r is spent
// afterwards. The scene index is replaced only if the recording names one; other fields, such as
// the auto-dismiss time, are replaced even when the recording leaves them unset.
void takeRecording(Recording& r, HeadlessOptions& options, std::vector<InputAction>& actions) {
    options.seed = r.seed;
    options.dt = r.dt;
    options.frames = r.frames;
    options.seconds.reset();
    if (r.scene) options.sceneIndex = *r.scene;
    options.sceneFile = r.sceneFile;
    options.screenWidth = r.screenWidth;
    options.screenHeight = r.screenHeight;
    options.adsFailLoads = r.adsFailLoads;
    options.adAutoDismissSeconds = r.adAutoDismissSeconds;
    options.overrides = std::move(r.overrides);
    options.storeValues = std::move(r.store);
    options.settings = std::move(r.settings);
    options.scenesHash = r.scenes;
    options.recordInfo = std::move(r.info);
    options.autoplayName = r.autoplay;
    actions = std::move(r.actions);
}

} // namespace

bool HeadlessRunner::readReplayBytes(const std::string& bytes, const std::string& label, HeadlessOptions& options,
                                     std::vector<InputAction>& actions, std::ostream& err) {
    if (bytes.empty()) {
        err << label << ": empty replay\n";
        return false;
    }
    options.autoplayName.clear(); // a recording names its own bot, or none
    const long long version = Recording::versionOf(bytes);
    if (version == 1) return readJsonLinesReplay(bytes, label, options, actions, err);
    // Three ways out: the current version goes on to Recording::parse() below, another positive
    // version is refused by its number, and 0 or less goes to the line reader, whose messages
    // point at the offending line.
    if (version != Recording::kVersion) {
        // A version 1 file's own checks name the line; anything else is not ours to guess at.
        if (version <= 0) return readJsonLinesReplay(bytes, label, options, actions, err);
        err << label << ": a recording of version " << version << "; this build reads versions 1 and "
            << Recording::kVersion << '\n';
        return false;
    }
    Recording r;
    std::string problem;
    if (!Recording::parse(bytes, r, problem)) {
        err << label << ": " << problem << '\n';
        return false;
    }
    takeRecording(r, options, actions);
    return true;
}

namespace {

// A recording plays only on the scenes it was made on; a run to be recorded notes them.
bool checkScenes(const HeadlessOptions& options, const std::vector<std::string>& paths, std::string& scenesHash,
                 std::ostream& err) {
    // Hashing is needed in two cases: a replay that names its scene set, or a run to be recorded.
    // Otherwise scenesHash is left alone and the scene files are not hashed here.
    if (options.scenesHash.empty() && options.recordFile.empty()) return true;
    std::string problem;
    scenesHash = sceneSetHash(paths, problem);
    if (scenesHash.empty()) {
        err << problem << '\n';
        return false;
    }
    // An empty options.scenesHash means there is nothing to compare with, as when a new recording
    // is made; the hash just computed is then kept for recordText().
    if (options.scenesHash.empty() || options.scenesHash == scenesHash) return true;
    err << (options.replayFile.empty() ? std::string("the recording") : options.replayFile)
        << ": recorded on other scene files (scene set " << options.scenesHash << ", these are " << scenesHash
        << "); it would not replay the same game\n";
    return false;
}

} // namespace

// Prepares everything the first scene load depends on: screen size, ads, settings, stored values,
// scene paths and overrides. It has to run before a scene is loaded, and on false the reasons are
// already on err. scenesHash is handed back for the recording.
bool configureEngine(Engine& engine, const HeadlessOptions& options, std::string& scenesHash, std::ostream& err) {
    engine.screen().setSize(options.screenWidth, options.screenHeight);
    SimulatedAdsOptions ads;
    ads.failLoads = options.adsFailLoads;
    if (options.adAutoDismissSeconds) ads.autoDismissSeconds = *options.adAutoDismissSeconds;
    engine.setAds(std::make_unique<SimulatedAdsSdk>(&engine.trace(), ads));
    for (const auto& [key, value] : options.settings) engine.setSetting(key, value);
    // Without --data-dir the run keeps its values in memory: a balance run must never touch a
    // player's record. A recording brings the values its game started with.
    if (options.storeValues) {
        // Values from a recording take precedence over a data directory, and they live in memory,
        // so a replay does not write to the files there. With neither, the engine keeps the store
        // it already has.
        auto store = std::make_unique<MemoryIntStore>();
        for (const auto& [key, value] : *options.storeValues) store->set(key, value);
        engine.setStore(std::move(store));
    } else if (!options.memoryStore && !options.dataDir.empty()) {
        engine.setStore(std::make_unique<FileIntStore>(options.dataDir,
                                                       [&engine](const std::string& m) { engine.log().write(m); }));
    }
    std::vector<std::string> scenePaths = scenePathsIn(options.sceneDir);
    engine.setScenePaths(scenePaths);
    // Added only after the engine has its two regular scenes: the extra file counts for the scene
    // hash and the override check but gets no index of its own.
    if (!options.sceneFile.empty()) scenePaths.push_back(options.sceneFile);
    if (!checkScenes(options, scenePaths, scenesHash, err)) return false;
    std::vector<std::string> problems;
    if (!SceneLoader::checkOverrideTargets(options.overrides, scenePaths, problems)) {
        for (const auto& p : problems) err << p << '\n';
        return false;
    }
    engine.setSceneOverrides(options.overrides);
    return true;
}

long HeadlessRunner::framesToRun() const {
    // A duration wins over a frame count, and with neither the run has 0 frames. Because dt enters
    // the conversion, this has to be called after a replay has set it.
    if (!options_.seconds) return options_.frames.value_or(0);
    // The command line refuses more; the bound keeps the cast defined (long is 32 bits on wasm).
    return static_cast<long>(std::min(framesFor(*options_.seconds, options_.dt), double(kMaxRunFrames)));
}

namespace {

constexpr double kStoreFlushSeconds = 2.0; // at the end of a run, for a save that found the lock held

Engine::Options engineOptions(const HeadlessOptions& options) {
    Engine::Options eo;
    eo.seed = options.seed;
    eo.quietLog = options.quiet;
    eo.verboseLog = options.verbose;
    return eo;
}

// One headless run in its steps, each false (or 2) after a message on `err`.
class HeadlessRun {
public:
    // The options are held by reference and must outlive the run, while the actions are taken
    // over. Engine options are derived in the initialiser list, because the engine is a member and
    // exists before the body runs.
    HeadlessRun(const HeadlessOptions& options, std::vector<InputAction> scripted, std::ostream& out, std::ostream& err)
        : options_(options), scripted_(std::move(scripted)), out_(out), err_(err), engine_(engineOptions(options)) {}

    // The order matters. watch() comes before loadScene() so that the log sink and the observer
    // are in place while the scene loads, and the wall clock starts after loading, so the time
    // reported is that of the frames alone. The trace is closed before a halted engine ends the
    // run. Returns the exit code, 0 or 2.
    int play(long frames) {
        if (!setUpEngine() || !openTrace()) return 2;
        watch();
        if (!loadScene()) return 2;
        const auto wallStart = std::chrono::steady_clock::now();
        const long ran = runFrames(frames);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (!closeTrace() || !stillRunning() || !writeFiles(ran)) return 2;
        // The run is over, so a save another game's lock held back may wait a little now.
        engine_.store().flush(kStoreFlushSeconds);
        return writeSummary(ran, wall) ? 0 : 2;
    }

private:
    // Screen, ads, store, scenes and --set values.
    bool setUpEngine() {
        if (!configureEngine(engine_, options_, scenesHash_, err_)) return false;
        // Taken before any frame runs: a recording needs the values the game started with, not
        // those it saved along the way.
        startStore_ = engine_.store().snapshot();
        return true;
    }

    bool openTrace() {
        // A stream passed in by the caller wins over a trace file name; the name "-" stands for
        // standard output.
        if (options_.traceStream) {
            engine_.trace().open(options_.traceStream);
            return true;
        }
        if (options_.traceFile.empty()) return true;
        if (options_.traceFile == "-") {
            engine_.trace().open(&std::cout);
            return true;
        }
        // Binary mode keeps line ends the same on every platform, and trunc discards what an
        // earlier run left in the file.
        traceFile_.open(options_.traceFile, std::ios::binary | std::ios::trunc);
        if (!traceFile_) {
            err_ << options_.traceFile << ": cannot be written\n";
            return false;
        }
        engine_.trace().open(&traceFile_);
        return true;
    }

    // The log into the trace, and the run summary's observer.
    void watch() {
        // Log lines join the trace whenever anything listens to it.
        engine_.log().addSink([this](std::string_view line) {
            if (engine_.trace().wants("log")) engine_.trace().emit("log", {{"text", std::string(line)}});
        });
        observer_ = options_.observer ? options_.observer() : nullptr;
        if (observer_) observer_->attach(engine_);
    }

    bool loadScene() {
        std::vector<std::string> errors;
        // Without an index the run starts in scene 0, the menu. A separate scene file is loaded
        // under index 1 instead, the place of game.json in scenePathsIn().
        const bool loaded = options_.sceneFile.empty()
                                ? engine_.loadScene(options_.sceneIndex.value_or(0), &errors)
                                : engine_.loadSceneFile(options_.sceneFile, options_.sceneIndex.value_or(1), &errors);
        if (loaded) return true;
        for (const auto& e : errors) err_ << e << '\n';
        return false;
    }

    // Up to `frames` frames, each after its scripted, replayed or decided actions; the frames run.
    long runFrames(long frames) {
        const bool replaying = !options_.replayFile.empty() || !options_.replayBytes.empty();
        // A replay's bot is the one its recording names; its actions are not in the recording.
        if (replaying)
            bot_ = !options_.autoplayName.empty() && options_.botNamed ? options_.botNamed(options_.autoplayName)
                                                                       : nullptr;
        else bot_ = options_.autoplay ? options_.autoplay() : nullptr;
        // A bot known by name can be created again at replay, so the recording holds its name in
        // place of its actions. An unnamed bot's actions have to be recorded one by one.
        botNamed_ = bot_ && !options_.autoplayName.empty();
        std::vector<InputAction> decided;
        std::size_t next = 0;
        long ran = 0;
        double dt = options_.dt;
        FrameQuantiser quantiser;
        int ticks = 0;
        for (long frame = 0; frame < frames; ++frame) {
            // Tested before ran is raised, so the count covers only frames that ran: a game found
            // finished at the top of frame 120 leaves ran at 120, for frames 0 to 119.
            if (options_.untilGameOver && observer_ && observer_->finished()) break;
            ran = frame + 1;
            decided.clear();
            while (next < scripted_.size() && scripted_[next].frame <= frame) decided.push_back(scripted_[next++]);
            if (options_.wallFrameSeconds) {
                // Measured frame times become whole ticks, and only a change is turned into an
                // action. Since ticks starts at 0, the sequence 1, 1, 2, 2 yields actions at
                // frames 0 and 2, which is enough for a replay to repeat the same steps.
                const int t = quantiser.next(options_.wallFrameSeconds(frame));
                if (t != ticks) {
                    InputAction a;
                    a.kind = InputAction::Kind::FrameTicks;
                    a.index = t;
                    decided.push_back(a);
                }
                ticks = t;
            }
            // Marks where scripted and timing actions end and the bot's begin. With 2 given and 3
            // added by a named bot, indexes 0 and 1 are recorded and 2 to 4 are not.
            const std::size_t given = decided.size();
            if (bot_) bot_->decide(engine_, frame, decided);
            for (std::size_t i = 0; i < decided.size(); ++i) {
                InputAction& a = decided[i];
                apply(a, frame, i < given || !botNamed_);
                // The new step applies to the frame about to run and stays in force until another
                // FrameTicks action, which is why a change is all that needs recording.
                if (a.kind == InputAction::Kind::FrameTicks) dt = ticksToSeconds(a.index);
            }
            engine_.runFrame(dt);
            // Checked after the frame, so the frame in which the engine halted is included in ran.
            if (engine_.halted()) break;
        }
        return ran;
    }

    void apply(InputAction& a, long frame, bool record) {
        // The action is stamped with the frame it is really applied in, which differs from its own
        // if that was lower. This is the number the recording keeps.
        a.frame = frame;
        std::string problem;
        if (!applyInputAction(engine_, a, problem))
            engine_.log().write("input, frame " + std::to_string(frame) + ": " + problem);
        // An action the engine refused is recorded too, so a replay makes the same attempt at the
        // same frame.
        if (record && !options_.recordFile.empty()) recorded_.push_back(a);
    }

    // The trace so far is kept (it shows how the run got there), even when the game halted.
    bool closeTrace() {
        // The caller's stream is neither flushed nor checked here; that is left to its owner.
        if (options_.traceStream) return true;
        if (options_.traceFile.empty()) return true;
        std::ostream* traceOut = options_.traceFile == "-" ? &std::cout : &traceFile_;
        // Flushing and closing come before the test because writes are buffered: a full disk may
        // show up only when the remaining bytes are pushed out, and both calls then set the
        // stream's error state.
        traceOut->flush();
        if (traceFile_.is_open()) traceFile_.close();
        if (*traceOut) return true;
        err_ << (options_.traceFile == "-" ? std::string("the trace on standard output") : options_.traceFile)
             << ": cannot be written (a write failed: is the disk full?)\n";
        return false;
    }

    bool stillRunning() {
        if (!engine_.halted()) return true;
        for (const auto& why : engine_.haltReasons()) err_ << why << '\n';
        return false;
    }

    // The recording and the dump. A recording of a failed run is not written, so an earlier
    // recording at that name survives.
    bool writeFiles(long ran) {
        std::string problem;
        // recordText() moves the recorded actions out, so it can be called only once in a run.
        if (!options_.recordFile.empty() && !replaceFile(options_.recordFile, recordText(ran), problem)) {
            err_ << problem << '\n';
            return false;
        }
        if (!options_.dumpFile.empty() &&
            !writeOutputFile(options_.dumpFile, dumpScene(engine_, options_.dumpAll) + '\n', problem)) {
            err_ << problem << '\n';
            return false;
        }
        return true;
    }

    // The settings hold the frames actually run (a run may stop early), so it is written last.
    std::string recordText(long ran) {
        Recording r;
        // Asked of the engine and not of the options: seed 0 there means a new game each run, and
        // readReplaySettings() refuses it, so the seed actually drawn is needed.
        r.seed = engine_.random().seed();
        r.dt = options_.dt;
        r.frames = ran;
        r.scene = options_.sceneIndex;
        r.sceneFile = options_.sceneFile;
        r.scenes = scenesHash_;
        r.screenWidth = options_.screenWidth;
        r.screenHeight = options_.screenHeight;
        r.adsFailLoads = options_.adsFailLoads;
        r.adAutoDismissSeconds = options_.adAutoDismissSeconds;
        r.overrides = options_.overrides;
        r.store = startStore_;
        r.settings = options_.settings;
        if (botNamed_) r.autoplay = options_.autoplayName;
        if (options_.recordInfo.is_object()) r.info = options_.recordInfo;
        r.actions = std::move(recorded_);
        return r.write();
    }

    bool writeSummary(long ran, double wall) {
        if (options_.summary) {
            // With the trace on standard output the summary goes to the error stream, so that the
            // trace lines stay free of other text.
            std::ostream& s = options_.traceFile == "-" ? err_ : out_;
            if (observer_) observer_->summary(engine_, s);
            char line[160];
            std::snprintf(line, sizeof line, "simulated %.2f s of game time (%ld frames, %.2f s real) in %.3f s wall\n",
                          engine_.time().gameTime(), ran, engine_.time().realtimeSinceStartup(), wall);
            s << line;
        }
        // Flushed before the test so that a failed write is noticed now and changes the exit code.
        // This happens even when no summary was asked for.
        out_.flush();
        if (out_) return true;
        err_ << "the summary on standard output: cannot be written\n";
        return false;
    }

    const HeadlessOptions& options_;
    std::vector<InputAction> scripted_;
    std::ostream& out_;
    std::ostream& err_;
    // In the order a run made them: the trace file and the observer go before the engine.
    Engine engine_;
    std::ofstream traceFile_;
    std::unique_ptr<RunObserver> observer_;
    std::vector<InputAction> recorded_;
    std::map<std::string, std::int32_t> startStore_;
    std::string scenesHash_;
    std::unique_ptr<InputSource> bot_;
    bool botNamed_ = false;
};

} // namespace

int HeadlessRunner::run(std::ostream& out, std::ostream& err) {
    // A replay is JSON text, which holds the scene file's path: refused before the run, not after.
    if (!options_.recordFile.empty() && !isUtf8Text(options_.sceneFile)) {
        err << "--record " << options_.recordFile << ": the path of --scene-file is not UTF-8 text, which a replay "
            << "cannot hold\n";
        return 2;
    }
    std::vector<InputAction> scripted;
    // One source of input is used, in this order: recording bytes in memory, a replay file, an
    // input script. With none, the list stays empty and a bot or measured frame times may still
    // add actions during the run.
    if (!options_.replayBytes.empty()) {
        if (!readReplayBytes(options_.replayBytes, "the recording", options_, scripted, err)) return 2;
    } else if (!options_.replayFile.empty()) {
        if (!readReplay(options_.replayFile, options_, scripted, err)) return 2;
    } else if (!options_.inputFile.empty()) {
        std::vector<std::string> problems;
        if (!InputScript::load(options_.inputFile, options_.dt, scripted, problems)) {
            for (const auto& p : problems) err << p << '\n';
            return 2;
        }
    }
    const bool replaying = !options_.replayBytes.empty() || !options_.replayFile.empty();
    // runFrames() would quietly play on without a bot if the name were unknown, and the game would
    // then differ from the recorded one. The bot created here only proves that the name is known;
    // the run makes its own.
    if (replaying && !options_.autoplayName.empty() &&
        !(options_.botNamed && options_.botNamed(options_.autoplayName))) {
        err << (options_.replayFile.empty() ? std::string("the recording") : options_.replayFile)
            << ": played by a built-in player \"" << options_.autoplayName << "\" this build does not have\n";
        return 2;
    }
    // By now options_ holds the replay's settings, so both the run and framesToRun() work from
    // those and not from the command line's.
    HeadlessRun run(options_, std::move(scripted), out, err);
    return run.play(framesToRun());
}

} // namespace gw
