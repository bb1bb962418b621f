#pragma once
// What the game-scene fixtures share (GameScene for the small fixture scene, RealGame for the
// shipped scenes): an engine with a fixed seed and the game's types, every trace event of the run,
// frames run until a state holds, and objects and texts by path.

#include "platform/core/engine.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace gwtest {

class GameFixture : public ::testing::Test {
protected:
    /// An engine seeded with `seed` whose frames, in runUntil, last `frameSeconds` real seconds.
    GameFixture(std::uint64_t seed, double frameSeconds);

    /// Runs frames until `done()` holds (at most `limit` frames); false if it never did.
    template <class Done>
    bool runUntil(Done done, int limit = 100000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.runFrame(frameSeconds_);
        }
        return done();
    }

    /// The live object at `path` ("/HUD/WaveMenu"); throws when there is none.
    gw::SceneObject& object(const std::string& path);
    /// The text of the TextLabel on the object at `path`.
    const std::string& text(const std::string& path);
    /// Trace events of one name, in order.
    std::vector<nlohmann::json> events(const std::string& name) const;

    gw::Engine engine;
    std::vector<nlohmann::json> trace;

private:
    double frameSeconds_;
};

} // namespace gwtest
