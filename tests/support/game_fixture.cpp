/*
 * Sets up an engine with the engine's and the game's types registered, and copies each trace event
 * into one growing list as it is emitted. Label texts are read through the path lookup, so a wrong
 * path throws with its name, while events are picked from that list by name.
 */
#include "game_fixture.hpp"

#include "game/game_types.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/ui/text_label.hpp"

#include <stdexcept>

namespace gwtest {

using nlohmann::json;

GameFixture::GameFixture(std::uint64_t seed, double frameSeconds)
    : engine(gw::Engine::Options{.seed = seed, .quietLog = true}), frameSeconds_(frameSeconds) {
    gw::registerEngineTypes();
    game::registerGameTypes();
    engine.trace().addListener([this](const json& e) { trace.push_back(e); });
}

gw::SceneObject& GameFixture::object(const std::string& path) {
    gw::SceneObject* o = engine.scene().findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

const std::string& GameFixture::text(const std::string& path) {
    return object(path).getComponent<gw::TextLabel>()->text();
}

std::vector<json> GameFixture::events(const std::string& name) const {
    std::vector<json> out;
    for (const json& e : trace)
        if (e["event"] == name) out.push_back(e);
    return out;
}

} // namespace gwtest
