/*
 * Tries a sweep out against the real game scene, in short-lived quiet engines, and gathers what
 * goes wrong as text. All grid axes are first resolved in one engine loaded without overrides;
 * only if that finds nothing is the scene loaded again for each single value, and the input
 * scripts are read last. Messages are appended to the caller's list, and success means that this
 * call added none.
 */
#include "lab/sweep_scene_check.hpp"

#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/headless/input_script.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace game {
namespace {

// What is wrong with the path of `axis` in the loaded scene, or "" when it names a field.
std::string pathProblem(gw::Scene& scene, const GridAxis& axis) {
    const gw::SceneOverride& t = axis.target;
    gw::SceneObject* o = scene.findByPath(t.objectPath);
    // An object in the scene wins over a template of the same path.
    if (!o) o = scene.findTemplate(t.objectPath);
    if (!o) return "no object or template \"" + t.objectPath + "\" in the game scene";
    for (const auto& c : o->components()) {
        if (c->type().name() != t.component) continue;
        // The first component of the named type settles the answer, so a second one of that type
        // is not looked at.
        if (c->type().field(t.field)) return "";
        return t.component + " has no field \"" + t.field + "\"";
    }
    return t.objectPath + " has no component " + t.component;
}

} // namespace

bool loadGameScene(gw::Engine& engine, const std::string& sceneDir, std::vector<gw::SceneOverride> overrides,
                   std::vector<std::string>& errors) {
    engine.setScenePaths(gw::scenePathsIn(sceneDir));
    engine.setSceneOverrides(std::move(overrides));
    return engine.loadScene(1, &errors);
}

bool checkSweepScene(const Sweep& sweep, const std::string& sceneDir, std::vector<std::string>& errors) {
    // The caller's list may already hold messages, so success is judged by growth, not by
    // emptiness.
    const std::size_t before = errors.size();
    gw::Engine::Options quiet;
    quiet.seed = 1;
    quiet.quietLog = true;
    {
        gw::Engine engine(quiet);
        if (!loadGameScene(engine, sceneDir, {}, errors)) return false;
        for (std::size_t a = 0; a < sweep.grid.size(); ++a) {
            const std::string problem = pathProblem(engine.scene(), sweep.grid[a]);
            if (!problem.empty()) errors.push_back(sweep.file + ": /grid/" + std::to_string(a) + "/set: " + problem);
        }
    }
    // A wrong path ends the check here; otherwise the same mistake would come back for each value
    // of its axis.
    if (errors.size() != before) return false;
    // Each value alone: the scene's own checks (types, ranges, the game's contract) judge it.
    for (std::size_t a = 0; a < sweep.grid.size(); ++a) {
        const GridAxis& axis = sweep.grid[a];
        for (std::size_t v = 0; v < axis.values.size(); ++v) {
            // One axis at a time: two axes of 3 and 4 values cost 7 loads, not 12, and
            // combinations are not tried.
            gw::SceneOverride o = axis.target;
            o.value = axis.values[v];
            std::vector<std::string> problems;
            gw::Engine engine(quiet);
            // The loader writes to a local list so that each message can be given its pointer and
            // the refused value.
            if (loadGameScene(engine, sceneDir, {o}, problems)) continue;
            for (const auto& p : problems)
                errors.push_back(sweep.file + ": /grid/" + std::to_string(a) + "/values/" + std::to_string(v) + ": " +
                                 axis.values[v].dump() + " is refused: " + p);
        }
    }
    for (std::size_t i = 0; i < sweep.players.size(); ++i) {
        const LabPlayer& p = sweep.players[i];
        if (p.kind != LabPlayer::Kind::Script) continue;
        std::vector<gw::InputAction> actions;
        std::vector<std::string> problems;
        // Only the success of the read matters; the actions are dropped.
        if (gw::InputScript::load(p.script, sweep.dt, actions, problems)) continue;
        for (const auto& problem : problems)
            errors.push_back(sweep.file + ": /players/" + std::to_string(i) + "/script: " + problem);
    }
    return errors.size() == before;
}

} // namespace game
