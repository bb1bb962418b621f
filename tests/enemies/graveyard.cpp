/*
 * Loads the graveyard scene into an engine of its own for each test and offers ways to find,
 * clone, step and count. SetUp starts recording trace events and log lines before the load, frames
 * moves the game on, and soundPlays and eventsOf search what was recorded. TearDown turns the
 * failures gathered by the engine into test failures.
 */
#include "graveyard.hpp"

#include "game/game_types.hpp"
#include "platform/core/engine_types.hpp"

namespace gwtest {

void Graveyard::SetUp() {
    gw::registerEngineTypes();
    game::registerGameTypes();
    engine.trace().addListener([this](const nlohmann::json& e) { events.push_back(e); });
    engine.log().addSink([this](std::string_view line) { logLines.emplace_back(line); });
    std::vector<std::string> errors;
    // A failed load leaves SetUp here, so no frame runs on a half-built scene and the test body is
    // skipped.
    ASSERT_TRUE(engine.loadSceneFile(GW_TEST_FIXTURES "/enemies/graveyard.json", 1, &errors))
        << (errors.empty() ? "" : errors.front());
    frames(1); // first-frame hooks of the managers
}

void Graveyard::TearDown() {
    for (const auto& f : engine.failures()) ADD_FAILURE() << f;
}

gw::SceneObject& Graveyard::find(const char* path) const {
    gw::SceneObject* o = const_cast<gw::Engine&>(engine).scene().findByPath(path);
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    return *o;
}

gw::SceneObject& Graveyard::spawnEnemy(gw::Vec3 at, const char* templ) {
    return *scene().clone(*scene().findTemplate(templ), at);
}

gw::SceneObject& Graveyard::spawnHero(const char* templ, gw::Vec3 at) {
    gw::SceneObject* hero = scene().clone(*scene().findTemplate(templ), at);
    ControlActiveCharacter::instance->staticPlayer = hero;
    return *hero;
}

void Graveyard::frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) engine.runFrame(seconds);
}

int Graveyard::soundPlays(int slot) const {
    int n = 0;
    // A slot's source records its slot index with each play.
    for (const auto& e : events)
        if (e["event"] == "sound" && e.value("slot", -1) == slot && e.value("action", "") == "play") ++n;
    return n;
}

std::vector<nlohmann::json> Graveyard::eventsOf(const char* kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
        if (e["event"] == kind) out.push_back(e);
    return out;
}

} // namespace gwtest
