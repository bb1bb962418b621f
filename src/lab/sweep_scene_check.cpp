/*
 * Tests a parsed sweep against the real game scene by loading that scene, without playing a game.
 * The scene is first loaded unchanged, so that each grid path can be resolved and the numbers that
 * scale axes multiply can be stored in the sweep. Only if that adds no problem is each grid value
 * tried in an engine of its own, because the overrides of a scale axis depend on those stored
 * numbers. Input scripts are read last. Problems gather in one shared list, and success means it
 * did not grow, so callers may pass a list that already has entries.
 */
#include "lab/sweep_scene_check.hpp"

#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/headless/input_script.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {
namespace {

// Values a game accepts but cannot be played sensibly with, by "Component.field": the range
// a sweep may use, and why.
struct PlayableRange {
    // Compared as a whole with component, dot and field, so letter case counts.
    const char* field;
    // Both bounds are themselves allowed.
    double low, high;
    const char* why;
};
constexpr PlayableRange kPlayable[] = {
    {"GameManager.PlayerHealth", 1, 1e6, "a game starts with at least one health point"},
    {"enemyMotion.speed", 0, 1e4, "a faster enemy crosses the graveyard within one physics step"},
};

// Counts the insertions, deletions and substitutions between two names, ignoring letter case, with
// one table row instead of a full table: "Sped" to "speed" costs 1.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's left neighbour, which the single row is about to overwrite.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            // The casts matter because tolower is undefined for negative char values.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// " (did you mean \"X\"?)" for the candidate nearest to `name`, when one is near enough.
std::string didYouMean(const std::string& name, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    // Starts one above the largest distance accepted: names of up to 8 letters allow 2 edits, a
    // 12-letter name allows 4.
    std::size_t distance = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (const auto& c : candidates) {
        const std::size_t d = editDistance(name, c);
        // Strictly less, so the first of equally near candidates wins.
        if (d < distance) {
            distance = d;
            best = &c;
        }
    }
    return best ? " (did you mean \"" + *best + "\"?)" : "";
}

// The component a path names, or null with what is wrong in `problem`.
const gw::Component* componentAt(gw::Scene& scene, const gw::SceneOverride& t, std::string& problem) {
    gw::SceneObject* o = scene.findByPath(t.objectPath);
    // An object in the scene takes precedence over a template found by the same path.
    if (!o) o = scene.findTemplate(t.objectPath);
    if (!o) {
        std::vector<std::string> names;
        scene.forEachObject([&](gw::SceneObject& each) { names.push_back(each.path()); });
        for (const gw::SceneObject* templ : scene.templateRoots()) names.push_back(templ->name());
        problem = "no object or template \"" + t.objectPath + "\" in the game scene" + didYouMean(t.objectPath, names);
        return nullptr;
    }
    std::vector<std::string> components;
    for (const auto& c : o->components()) {
        components.push_back(c->type().name());
        if (c->type().name() != t.component) continue;
        // The first component of the named type decides; a later one of the same type is not
        // tried. The pointer is borrowed, so it must not outlive the scene.
        if (c->type().field(t.field)) return c.get();
        std::vector<std::string> fields;
        for (const auto& f : c->type().fields()) fields.push_back(f->name());
        problem = t.component + " has no field \"" + t.field + "\"" + didYouMean(t.field, fields);
        return nullptr;
    }
    problem = t.objectPath + " has no component " + t.component + didYouMean(t.component, components);
    return nullptr;
}

// Empty means playable or not listed in the table. A speed of 10000 passes, 10001 gets the
// message, and so does a value that is not a number.
std::string outOfRange(const gw::SceneOverride& o) {
    for (const auto& range : kPlayable) {
        if (o.component + "." + o.field != range.field) continue;
        if (o.value.is_number() && o.value.get<double>() >= range.low && o.value.get<double>() <= range.high) return "";
        char text[200];
        std::snprintf(text, sizeof text, "%s must be from %g to %g to be played (%s)", range.field, range.low,
                      range.high, range.why);
        return text;
    }
    return "";
}

} // namespace

bool loadGameScene(gw::Engine& engine, const std::string& sceneDir, std::vector<gw::SceneOverride> overrides,
                   std::vector<std::string>& errors) {
    engine.setScenePaths(gw::scenePathsIn(sceneDir));
    engine.setSceneOverrides(std::move(overrides));
    return engine.loadScene(1, &errors);
}

bool checkSweepScene(Sweep& sweep, const std::string& sceneDir, std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    gw::Engine::Options quiet;
    quiet.seed = 1;
    quiet.quietLog = true;
    {
        gw::Engine engine(quiet);
        // No overrides here, so the bases read below are the scene's own values.
        if (!loadGameScene(engine, sceneDir, {}, errors)) return false;
        for (std::size_t a = 0; a < sweep.grid.size(); ++a) {
            GridAxis& axis = sweep.grid[a];
            const std::string at = sweep.file + ": /grid/" + std::to_string(a);
            std::string problem;
            // A scale axis has only a name here, not a path to resolve.
            if (!axis.scale && !componentAt(engine.scene(), axis.target, problem))
                errors.push_back(at + "/set: " + problem);
            // Lets the same sweep be checked again without piling up old bases.
            axis.bases.clear();
            for (std::size_t k = 0; k < axis.linked.size(); ++k) {
                const std::string where = at + (axis.scale ? "/scale/" : "/with/") + std::to_string(k);
                const gw::Component* c = componentAt(engine.scene(), axis.linked[k], problem);
                if (!c) {
                    errors.push_back(where + ": " + problem);
                    continue;
                }
                if (!axis.scale) continue;
                // The field lookup cannot fail here, since componentAt has just found it.
                const nlohmann::json base = c->type().field(axis.linked[k].field)->write(*c);
                if (!base.is_number())
                    errors.push_back(where + ": " + axis.linkedPaths[k] + " is " + base.dump() +
                                     " in the scene, not a number to scale");
                // A neutral 1.0 keeps the bases in step with the linked paths; the error already
                // added stops the check below.
                axis.bases.push_back(base.is_number() ? base : nlohmann::json(1.0));
            }
        }
    }
    // An unresolved path leaves fewer bases than linked paths, so the overrides must not be built
    // after an error.
    if (errors.size() != before) return false;
    // Each value alone: the playable ranges, then the scene's own checks (types, ranges, the
    // game's contract) judge it.
    for (std::size_t a = 0; a < sweep.grid.size(); ++a) {
        const GridAxis& axis = sweep.grid[a];
        // Axes are not combined: 3 values on one and 4 on another need at most 7 loads, not 12.
        for (std::size_t v = 0; v < axis.values.size(); ++v) {
            const std::string at = sweep.file + ": /grid/" + std::to_string(a) + "/values/" + std::to_string(v) + ": " +
                                   axis.values[v].dump() + " is refused: ";
            const std::vector<gw::SceneOverride> overrides = sweep.axisOverrides(a, v);
            bool playable = true;
            for (const auto& o : overrides) {
                // Judges the final value: a base speed of 9000 scaled by 1.2 gives 10800 and is
                // refused.
                const std::string range = outOfRange(o);
                if (range.empty()) continue;
                errors.push_back(at + range + (axis.scale ? " (it would be " + o.value.dump() + ")" : ""));
                playable = false;
            }
            if (!playable) continue;
            std::vector<std::string> problems;
            gw::Engine engine(quiet);
            if (loadGameScene(engine, sceneDir, overrides, problems)) continue;
            for (const auto& p : problems) errors.push_back(at + p);
        }
    }
    // Reached even when grid values were refused, so one run reports both kinds of problem.
    for (std::size_t i = 0; i < sweep.players.size(); ++i) {
        const LabPlayer& p = sweep.players[i];
        if (p.kind != LabPlayer::Kind::Script) continue;
        std::vector<gw::InputAction> actions;
        std::vector<std::string> problems;
        // The actions are thrown away; only whether the script reads at the sweep's frame time
        // matters.
        if (gw::InputScript::load(p.script, sweep.dt, actions, problems)) continue;
        for (const auto& problem : problems)
            errors.push_back(sweep.file + ": /players/" + std::to_string(i) + "/script: " + problem);
    }
    return errors.size() == before;
}

} // namespace game
