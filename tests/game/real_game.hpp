#pragma once
// The shipped scenes (scenes/menu.json and scenes/game.json) in an engine with a fixed seed, the
// simulated advertising SDK and an in-memory store, with every trace event of the run kept.

#include "../support/game_fixture.hpp"
#include "platform/app/headless/input_script.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gwtest {

/// The shipped scene file `name` ("game.json") as JSON, for broken copies.
nlohmann::json shippedScene(const std::string& name);

class RealGame : public GameFixture {
protected:
    RealGame();

    /// Loads scene `index` of the shipped scenes; fails the test on any problem.
    void loadScene(int index);
    /// Applies an input action now, as a script line would ("command", "tap", ...).
    void apply(gw::InputAction::Kind kind, const std::string& target, const std::string& method = "");
};

} // namespace gwtest
