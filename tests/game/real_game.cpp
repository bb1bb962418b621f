#include "real_game.hpp"

#include "game/game_types.hpp"
#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/ui/text_label.hpp"

#include <fstream>
#include <stdexcept>

namespace gwtest {

using nlohmann::json;

json shippedScene(const std::string& name) {
    std::ifstream in(std::string(GW_SOURCE_DIR) + "/scenes/" + name);
    return json::parse(in);
}

RealGame::RealGame() : engine(gw::Engine::Options{.seed = 11, .quietLog = true}) {
    gw::registerEngineTypes();
    gw::registerGameTypes();
    engine.screen().setSize(1280, 720);
    engine.setAds(std::make_unique<gw::SimulatedAdsSdk>(&engine.trace()));
    engine.setScenePaths(gw::scenePathsIn(std::string(GW_SOURCE_DIR) + "/scenes"));
    engine.trace().addListener([this](const json& e) { trace.push_back(e); });
}

void RealGame::loadScene(int index) {
    std::vector<std::string> errors;
    ASSERT_TRUE(engine.loadScene(index, &errors)) << (errors.empty() ? "" : errors.front());
}

void RealGame::apply(gw::InputAction::Kind kind, const std::string& target, const std::string& method) {
    gw::InputAction a;
    a.kind = kind;
    a.target = target;
    a.method = method;
    std::string problem;
    ASSERT_TRUE(gw::applyInputAction(engine, a, problem)) << problem;
}

gw::SceneObject& RealGame::object(const std::string& path) {
    gw::SceneObject* o = engine.scene().findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

const std::string& RealGame::text(const std::string& path) {
    return object(path).getComponent<gw::TextLabel>()->text();
}

std::vector<json> RealGame::events(const std::string& name) const {
    std::vector<json> out;
    for (const json& e : trace)
        if (e["event"] == name) out.push_back(e);
    return out;
}

} // namespace gwtest
