/*
 * Builds the scene that a flow test runs. The fixture JSON is parsed afresh on request, edited in
 * memory by object path, written to a directory named after the running test, and loaded from
 * there as scene 1, with the menu as scene 0. The edit helpers throw when a path or component is
 * absent, so an edit cannot silently do nothing.
 */
#include "game_scene.hpp"

#include "hero/ControlActiveCharacter.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace game;

namespace gwtest {

using nlohmann::json;

json gameSceneJson() {
    std::ifstream in(GW_TEST_FIXTURES "/waves/game_scene.json");
    return json::parse(in);
}

namespace {
// Takes one path segment per call: "HUD/Pause" finds HUD here, then searches its children for
// "Pause". The first of several siblings with the same name decides; a later one is not tried.
json* objectIn(json& list, const std::string& rest) {
    const auto slash = rest.find('/');
    const std::string name = rest.substr(0, slash);
    for (json& o : list) {
        if (o.value("name", "") != name) continue;
        if (slash == std::string::npos) return &o;
        return o.contains("children") ? objectIn(o["children"], rest.substr(slash + 1)) : nullptr;
    }
    return nullptr;
}
} // namespace

json& objectAt(json& scene, const std::string& path) {
    json* o = objectIn(scene["objects"], path.substr(1));
    if (!o) throw std::runtime_error("fixture has no object " + path);
    return *o;
}

void removeObject(json& scene, const std::string& path) {
    const auto slash = path.rfind('/');
    // A last slash at 0 means a root object: "/Director" is erased from "objects", "/HUD/Pause"
    // from the children of "/HUD".
    json& list = slash == 0 ? scene["objects"] : objectAt(scene, path.substr(0, slash))["children"];
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)["name"] == path.substr(slash + 1)) {
            // The erase invalidates the iterator, so the loop must end here.
            list.erase(it);
            return;
        }
    throw std::runtime_error("fixture has no object " + path);
}

json& componentIn(json& scene, const std::string& path, const std::string& type) {
    for (json& c : objectAt(scene, path)["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("fixture object " + path + " has no " + type);
}

GameScene::GameScene() : GameFixture(7, 1.0 / 60) {
    engine.log().addSink([this](std::string_view line) { logLines.emplace_back(line); });
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = ::testing::TempDir() + "gw_" + info->test_suite_name() + "_" + info->name();
    std::filesystem::create_directories(dir);
}

GameScene::~GameScene() { std::filesystem::remove_all(dir); }

std::vector<std::string> GameScene::tryLoad(const json& scene) {
    const std::string path = dir + "/game.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine reads it.
    std::ofstream(path) << scene.dump(1);
    engine.setScenePaths({GW_TEST_FIXTURES "/flow/menu_scene.json", path});
    std::vector<std::string> errors;
    engine.loadScene(1, &errors);
    return errors;
}

void GameScene::load(const json& scene) {
    const std::vector<std::string> errors = tryLoad(scene);
    if (!errors.empty()) throw std::runtime_error("fixture scene does not load: " + errors.front());
    // The controller's own creation hook sets its singleton; a scene built here must not depend on it.
    if (!ControlActiveCharacter::instance.exists())
        ControlActiveCharacter::instance = engine.scene().findFirst<ControlActiveCharacter>();
}

// realSeconds is the length of each frame, not of the whole run.
void GameScene::frames(int n, double realSeconds) {
    for (int i = 0; i < n; ++i) engine.runFrame(realSeconds);
}

std::vector<json> GameScene::clonesOf(const std::string& name) const {
    std::vector<json> out;
    for (const json& e : events("clone"))
        if (e["template"] == name) out.push_back(e);
    return out;
}

} // namespace gwtest
