#include "platform/app/headless/headless_runner.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/store/file_int_store.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iostream>
#include <sys/stat.h>

namespace gw {
namespace {

bool isDir(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

nlohmann::json dumpObject(SceneObject& o) {
    nlohmann::json j;
    j["path"] = o.path();
    j["id"] = o.describe();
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
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}

} // namespace

std::vector<std::string> scenePathsIn(const std::string& sceneDir) {
    return {sceneDir + "/menu.json", sceneDir + "/game.json"};
}

std::string defaultSceneDir(const std::string& executablePath) {
    if (const char* env = std::getenv("GRAVEWATCH_SCENES"); env && *env) return env;
    const auto slash = executablePath.rfind('/');
    if (slash != std::string::npos) {
        const std::string dir = executablePath.substr(0, slash);
        for (const std::string& candidate : {dir + "/scenes", dir + "/../scenes"})
            if (isDir(candidate)) return candidate;
    }
    return std::string(GW_SOURCE_DIR) + "/scenes";
}

std::string dumpScene(Engine& engine) {
    nlohmann::json out;
    out["scene"] = engine.scene().index();
    out["frame"] = engine.time().frameCount();
    out["gameTime"] = engine.time().gameTime();
    out["timeScale"] = engine.time().timeScale();
    auto objects = nlohmann::json::array();
    engine.scene().forEachObject([&](SceneObject& o) { objects.push_back(dumpObject(o)); });
    out["objects"] = std::move(objects);
    return out.dump(2);
}

HeadlessRunner::HeadlessRunner(HeadlessOptions options) : options_(std::move(options)) {}

int HeadlessRunner::run(std::ostream& err) {
    Engine::Options eo;
    eo.seed = options_.seed;
    eo.quietLog = options_.quiet;
    Engine engine(eo);
    engine.screen().setSize(options_.screenWidth, options_.screenHeight);
    if (!options_.memoryStore) {
        const std::string folder = options_.dataDir.empty() ? FileIntStore::defaultFolder() : options_.dataDir;
        engine.setStore(std::make_unique<FileIntStore>(folder, [&engine](const std::string& m) { engine.log().write(m); }));
    }
    engine.setScenePaths(scenePathsIn(options_.sceneDir));
    SceneLoader::setOverrides(options_.overrides);

    std::ofstream traceFile;
    if (!options_.traceFile.empty()) {
        if (options_.traceFile == "-") {
            engine.trace().open(&std::cout);
        } else {
            traceFile.open(options_.traceFile, std::ios::binary | std::ios::trunc);
            if (!traceFile) {
                err << options_.traceFile << ": cannot be written\n";
                return 2;
            }
            engine.trace().open(&traceFile);
        }
        engine.log().addSink([&engine](std::string_view line) {
            engine.trace().emit("log", {{"text", std::string(line)}});
        });
    }

    std::vector<std::string> errors;
    const bool loaded = options_.sceneFile.empty()
                            ? engine.loadScene(options_.sceneIndex.value_or(0), &errors)
                            : engine.loadSceneFile(options_.sceneFile, options_.sceneIndex.value_or(1), &errors);
    if (!loaded) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }

    long frames = options_.frames.value_or(0);
    if (options_.seconds) frames = static_cast<long>(std::ceil(*options_.seconds / options_.dt - 1e-9));
    for (long i = 0; i < frames; ++i) engine.runFrame(options_.dt);

    if (!options_.dumpFile.empty()) {
        std::ofstream dump(options_.dumpFile, std::ios::binary | std::ios::trunc);
        if (!dump) {
            err << options_.dumpFile << ": cannot be written\n";
            return 2;
        }
        dump << dumpScene(engine) << '\n';
    }
    return 0;
}

} // namespace gw
