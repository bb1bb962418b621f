/*
 * Sets up an engine over the source tree's scene files, so tests load scenes by index and feed
 * input directly, with engine errors turned into test failures.
 */
#include "real_game.hpp"

#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/headless_runner.hpp"

#include <fstream>

namespace gwtest {

using nlohmann::json;

json shippedScene(const std::string& name) {
    std::ifstream in(std::string(GW_SOURCE_DIR) + "/scenes/" + name);
    // A file that can't be opened leaves nothing to parse, so this throws rather than returning
    // null JSON.
    return json::parse(in);
}

// runUntil runs frames of 0.05 s of real time.
RealGame::RealGame() : GameFixture(11, 0.05) {
    engine.screen().setSize(1280, 720);
    engine.setAds(std::make_unique<gw::SimulatedAdsSdk>(&engine.trace()));
    engine.setScenePaths(gw::scenePathsIn(std::string(GW_SOURCE_DIR) + "/scenes"));
}

void RealGame::loadScene(int index) {
    std::vector<std::string> errors;
    // A fatal assertion leaves only this function; the calling test carries on. The empty check
    // guards front() when loading fails without a message.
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

} // namespace gwtest
