#include "platform/app/headless/headless_runner.hpp"

#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/data_dir.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/core/file_io.hpp"
#include "platform/core/json_depth.hpp"
#include "platform/core/text_file.hpp"
#include "platform/store/file_int_store.hpp"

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
    return {sceneDir + "/menu.json", sceneDir + "/game.json"};
}

std::string defaultSceneDir(const std::string& executable) {
    return findDataDir(executablePath(executable), "scenes", "GRAVEWATCH_SCENES", "game.json");
}

std::string missingScenesMessage(const std::string& executable, const std::string& sceneDir) {
    return missingDataMessage(executablePath(executable), sceneDir, "scenes", "GRAVEWATCH_SCENES", "game.json",
                              "--scene-dir");
}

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
            calls[p.target].push_back(std::move(call));
        }
    }
    auto objects = nlohmann::json::array();
    engine.scene().forEachObject([&](SceneObject& o) { objects.push_back(dumpObject(o, all ? &calls : nullptr)); });
    out["objects"] = std::move(objects);
    if (all) {
        auto templates = nlohmann::json::array();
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

nlohmann::json overrideJson(const SceneOverride& o) {
    return {{"object", o.objectPath}, {"component", o.component}, {"field", o.field}, {"value", o.value}};
}

// One line of a replay as JSON; false after a message on `err` (`where` names the file and line).
bool parseReplayLine(const std::string& line, const std::string& where, nlohmann::json& j, std::ostream& err) {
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
        if (!j.is_object() || !j.contains("replay") || j["replay"] != 1) {
            err << where << "not a Gravewatch replay (version 1)\n";
            return false;
        }
        // Whole numbers are checked before they are converted: a cast of 1e30 to int is undefined.
        // The bounds are the command line's (--frames, --screen, --scene).
        long long frames = 0, width = 0, height = 0, scene = 0;
        const nlohmann::json& seed = j.at("seed");
        const bool hasScene = j.contains("scene") && !j["scene"].is_null();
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
        options.seed = seed.get<std::uint64_t>();
        options.dt = j.at("dt").get<double>();
        options.frames = static_cast<long>(frames);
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
    std::string text;
    std::vector<std::string> problems;
    if (!readTextFile(path, text, problems)) {
        err << problems.front() << '\n';
        return false;
    }
    return readReplayText(text, path, options, actions, err);
}

bool HeadlessRunner::readReplayText(const std::string& text, const std::string& path, HeadlessOptions& options,
                                    std::vector<InputAction>& actions, std::ostream& err) {
    std::istringstream in(text);
    std::string line;
    long lineNo = 0;
    bool header = false;
    while (std::getline(in, line)) {
        ++lineNo;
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

long HeadlessRunner::framesToRun() const {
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
    HeadlessRun(const HeadlessOptions& options, std::vector<InputAction> scripted, std::ostream& out, std::ostream& err)
        : options_(options), scripted_(std::move(scripted)), out_(out), err_(err), engine_(engineOptions(options)) {}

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
        engine_.screen().setSize(options_.screenWidth, options_.screenHeight);
        SimulatedAdsOptions ads;
        ads.failLoads = options_.adsFailLoads;
        engine_.setAds(std::make_unique<SimulatedAdsSdk>(&engine_.trace(), ads));
        // Without --data-dir the run keeps its values in memory: a balance run must never touch a
        // player's record.
        if (!options_.memoryStore && !options_.dataDir.empty()) {
            engine_.setStore(std::make_unique<FileIntStore>(options_.dataDir,
                                                            [this](const std::string& m) { engine_.log().write(m); }));
        }
        std::vector<std::string> scenePaths = scenePathsIn(options_.sceneDir);
        engine_.setScenePaths(scenePaths);
        if (!options_.sceneFile.empty()) scenePaths.push_back(options_.sceneFile);
        std::vector<std::string> problems;
        if (!SceneLoader::checkOverrideTargets(options_.overrides, scenePaths, problems)) {
            for (const auto& p : problems) err_ << p << '\n';
            return false;
        }
        engine_.setSceneOverrides(options_.overrides);
        return true;
    }

    bool openTrace() {
        if (options_.traceFile.empty()) return true;
        if (options_.traceFile == "-") {
            engine_.trace().open(&std::cout);
            return true;
        }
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
        const bool loaded = options_.sceneFile.empty()
                                ? engine_.loadScene(options_.sceneIndex.value_or(0), &errors)
                                : engine_.loadSceneFile(options_.sceneFile, options_.sceneIndex.value_or(1), &errors);
        if (loaded) return true;
        for (const auto& e : errors) err_ << e << '\n';
        return false;
    }

    // Up to `frames` frames, each after its scripted, replayed or decided actions; the frames run.
    long runFrames(long frames) {
        const bool replaying = !options_.replayFile.empty() || options_.replayActions.has_value();
        bot_ = (!replaying && options_.autoplay) ? options_.autoplay() : nullptr;
        std::vector<InputAction> decided;
        std::size_t next = 0;
        long ran = 0;
        for (long frame = 0; frame < frames; ++frame) {
            if (options_.untilGameOver && observer_ && observer_->finished()) break;
            ran = frame + 1;
            decided.clear();
            while (next < scripted_.size() && scripted_[next].frame <= frame) decided.push_back(scripted_[next++]);
            if (bot_) bot_->decide(engine_, frame, decided);
            for (auto& a : decided) apply(a, frame);
            engine_.runFrame(options_.dt);
            if (engine_.halted()) break;
        }
        return ran;
    }

    void apply(InputAction& a, long frame) {
        a.frame = frame;
        std::string problem;
        if (!applyInputAction(engine_, a, problem))
            engine_.log().write("input, frame " + std::to_string(frame) + ": " + problem);
        if (!options_.recordFile.empty()) recorded_ += a.toJson().dump() + '\n';
    }

    // The trace so far is kept (it shows how the run got there), even when the game halted.
    bool closeTrace() {
        if (options_.traceFile.empty()) return true;
        std::ostream* traceOut = options_.traceFile == "-" ? &std::cout : &traceFile_;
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

    // The header holds the frames actually run (a run may stop early), so it is written last.
    std::string recordText(long ran) {
        nlohmann::json header;
        header["replay"] = 1;
        header["seed"] = engine_.random().seed();
        header["dt"] = options_.dt;
        header["frames"] = ran;
        header["scene"] = options_.sceneIndex ? nlohmann::json(*options_.sceneIndex) : nlohmann::json(nullptr);
        header["sceneFile"] = options_.sceneFile;
        header["screen"] = {options_.screenWidth, options_.screenHeight};
        if (options_.adsFailLoads) header["adsFailLoads"] = true;
        header["set"] = nlohmann::json::array();
        for (const auto& o : options_.overrides) header["set"].push_back(overrideJson(o));
        return header.dump() + '\n' + recorded_;
    }

    bool writeSummary(long ran, double wall) {
        if (options_.summary) {
            std::ostream& s = options_.traceFile == "-" ? err_ : out_;
            if (observer_) observer_->summary(engine_, s);
            char line[160];
            std::snprintf(line, sizeof line, "simulated %.2f s of game time (%ld frames, %.2f s real) in %.3f s wall\n",
                          engine_.time().gameTime(), ran, engine_.time().realtimeSinceStartup(), wall);
            s << line;
        }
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
    std::string recorded_;
    std::unique_ptr<InputSource> bot_;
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
    if (options_.replayActions) {
        scripted = *options_.replayActions;
    } else if (!options_.replayFile.empty()) {
        if (!readReplay(options_.replayFile, options_, scripted, err)) return 2;
    } else if (!options_.inputFile.empty()) {
        std::vector<std::string> problems;
        if (!InputScript::load(options_.inputFile, options_.dt, scripted, problems)) {
            for (const auto& p : problems) err << p << '\n';
            return 2;
        }
    }
    HeadlessRun run(options_, std::move(scripted), out, err);
    return run.play(framesToRun());
}

} // namespace gw
