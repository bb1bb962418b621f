#pragma once
// The shipped scenes (scenes/menu.json and scenes/game.json) in an engine with a fixed seed, the
// simulated advertising SDK and an in-memory store, with every trace event of the run kept.

#include "platform/app/headless/input_script.hpp"
#include "platform/core/engine.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gwtest {

/// The shipped scene file `name` ("game.json") as JSON, for broken copies.
nlohmann::json shippedScene(const std::string& name);

class RealGame : public ::testing::Test {
protected:
    RealGame();

    /// Loads scene `index` of the shipped scenes; fails the test on any problem.
    void loadScene(int index);
    /// Applies an input action now, as a script line would ("command", "tap", ...).
    void apply(gw::InputAction::Kind kind, const std::string& target, const std::string& method = "");
    /// Runs frames of `dt` real seconds until `done()` holds; false if `limit` frames pass first.
    template <class Done>
    bool runUntil(Done done, int limit, double dt = 0.05) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.runFrame(dt);
        }
        return done();
    }
    gw::SceneObject& object(const std::string& path);
    const std::string& text(const std::string& path);
    std::vector<nlohmann::json> events(const std::string& name) const;

    gw::Engine engine;
    std::vector<nlohmann::json> trace;
};

} // namespace gwtest
