#pragma once
// A small game scene for the flow, wave and advertising tests: the fixture
// tests/fixtures/waves/game_scene.json (tweakable as JSON before loading), an engine with a fixed
// seed, and the trace events of the run.

#include "../support/game_fixture.hpp"
#include "flow/GameManager.hpp"
#include "waves/spawnEnemys.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace game;

namespace gwtest {

/// The fixture game scene as JSON.
nlohmann::json gameSceneJson();
/// The object at `path` ("/HUD/WaveMenu") in scene JSON.
nlohmann::json& objectAt(nlohmann::json& scene, const std::string& path);
/// Removes the object at `path` (and its children) from scene JSON.
void removeObject(nlohmann::json& scene, const std::string& path);
/// The component `type` on the object at `path` ("/HUD/WaveMenu") in scene JSON, for tweaking.
nlohmann::json& componentIn(nlohmann::json& scene, const std::string& path, const std::string& type);

class GameScene : public GameFixture {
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

    bool shown(const std::string& path) { return object(path).activeSelf(); }
    GameManager& manager() { return *GameManager::instance; }
    spawnEnemys& director() { return *object("/Director").getComponent<spawnEnemys>(); }
    float timeScale() { return engine.time().timeScale(); }
    /// Objects cloned from template `name` so far (trace "clone" events).
    std::vector<nlohmann::json> clonesOf(const std::string& name) const;

    std::vector<std::string> logLines;
    std::string dir;
};

} // namespace gwtest
