#pragma once
// A small game scene for the flow, wave and advertising tests: the fixture
// tests/fixtures/waves/game_scene.json (tweakable as JSON before loading), an engine with a fixed
// seed, and the trace events of the run.

#include "flow/GameManager.hpp"
#include "platform/core/engine.hpp"
#include "waves/spawnEnemys.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gwtest {

/// The fixture game scene as JSON.
nlohmann::json gameSceneJson();
/// The object at `path` ("/HUD/WaveMenu") in scene JSON.
nlohmann::json& objectAt(nlohmann::json& scene, const std::string& path);
/// Removes the object at `path` (and its children) from scene JSON.
void removeObject(nlohmann::json& scene, const std::string& path);
/// The component `type` on the object at `path` ("/HUD/WaveMenu") in scene JSON, for tweaking.
nlohmann::json& componentIn(nlohmann::json& scene, const std::string& path, const std::string& type);

class GameScene : public ::testing::Test {
protected:
    GameScene();
    ~GameScene() override;

    /// Writes `scene` as the game scene (index 1, the main menu fixture as 0) and loads it.
    void load(const nlohmann::json& scene);
    /// The same, returning the load's problems instead of throwing (none: loaded).
    std::vector<std::string> tryLoad(const nlohmann::json& scene);
    void load() { load(gameSceneJson()); }
    /// Runs `n` frames of `realSeconds` each.
    void frames(int n, double realSeconds = 1.0 / 60);
    /// Runs frames until `done()` holds (at most `limit` frames); false if it never did.
    template <class Done>
    bool runUntil(Done done, int limit = 100000, double realSeconds = 1.0 / 60) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.runFrame(realSeconds);
        }
        return done();
    }

    gw::SceneObject& object(const std::string& path);
    const std::string& text(const std::string& path);
    bool shown(const std::string& path) { return object(path).activeSelf(); }
    GameManager& manager() { return *GameManager::instance; }
    spawnEnemys& director() { return *object("/Director").getComponent<spawnEnemys>(); }
    float timeScale() { return engine.time().timeScale(); }
    /// Trace events of one name, in order.
    std::vector<nlohmann::json> events(const std::string& name) const;
    /// Objects cloned from template `name` so far (trace "clone" events).
    std::vector<nlohmann::json> clonesOf(const std::string& name) const;

    gw::Engine engine;
    std::vector<nlohmann::json> trace;
    std::vector<std::string> logLines;
    std::string dir;
};

} // namespace gwtest
