#include "game_bench_scene.hpp"

#include "enemies/enemyMotion.hpp"
#include "game/game_types.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"
#include "waves/spawnEnemys.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

using namespace game;

namespace gwbench {

const std::string& gameScenePath() {
    static const std::string path = [] {
        const std::string real = GW_SOURCE_DIR "/scenes/game.json";
        std::ifstream in(real);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A missing file reads as empty text, so it leads to the fixture just as a scene without
        // the component does. The choice is made once per process.
        return text.find("\"enemyMotion\"") != std::string::npos
                   ? real
                   : std::string(GW_SOURCE_DIR "/tests/fixtures/waves/game_scene.json");
    }();
    return path;
}

GameBenchScene::GameBenchScene(bool waves, std::uint64_t seed, const std::vector<std::string>& sets)
    : engine(gw::Engine::Options{.seed = seed, .quietLog = true}) {
    gw::registerEngineTypes();
    game::registerGameTypes();
    std::vector<gw::SceneOverride> overrides;
    for (const auto& text : sets) {
        gw::SceneOverride o;
        std::string error;
        if (!gw::SceneOverride::parse(text, o, error)) throw std::runtime_error(error);
        overrides.push_back(std::move(o));
    }
    engine.setSceneOverrides(std::move(overrides));
    std::vector<std::string> errors;
    const bool loaded = engine.loadSceneFile(gameScenePath(), 1, &errors);
    // The overrides are meant for this load alone, so they are cleared before the result is
    // checked, on failure too.
    engine.setSceneOverrides({});
    if (!loaded) throw std::runtime_error(gameScenePath() + ": " + (errors.empty() ? "did not load" : errors.front()));
    for (const gw::SceneObject* t : engine.scene().templateRoots())
        if (t->getComponent<enemyMotion>()) templates.push_back(t);
    // spawn() takes its index modulo the number of templates, so an empty list has to stop here.
    if (templates.empty()) throw std::runtime_error(gameScenePath() + ": no enemy templates");
    if (!waves) {
        for (gw::SceneObject* o : engine.scene().roots())
            if (o->getComponent<spawnEnemys>()) engine.scene().destroy(*o);
    }
    frame();
}

GameBenchScene::~GameBenchScene() = default;

void GameBenchScene::spawn(int n, int first) {
    // The index alone fixes template, place and speed, so a second batch must start where the
    // first ended to avoid the same spots. Index 100 opens the second row: x 0, y 2.5, speed 1 + 2
    // * 0.3 = 1.6.
    for (int i = first; i < first + n; ++i) {
        const gw::SceneObject& t = *templates[static_cast<std::size_t>(i) % templates.size()];
        gw::SceneObject* o = engine.scene().clone(t, {startX(i), startY(i), 0});
        o->getComponent<enemyMotion>()->speed = speedOf(i);
        enemies.push_back(o->handle());
    }
}

void GameBenchScene::settle() {
    // 150 frames of 1/60 s are 2.5 s, longer than the 2 s start delay. Wrapping after each frame
    // keeps early walkers in range meanwhile.
    for (int i = 0; i < kSettleFrames; ++i) {
        frame();
        wrap();
    }
}

gw::SceneObject* GameBenchScene::liveEnemy(std::size_t i) const {
    return static_cast<gw::SceneObject*>(gw::EngineObject::lookup(enemies[i]));
}

void GameBenchScene::wrap() {
    for (gw::Handle h : enemies) {
        auto* o = static_cast<gw::SceneObject*>(gw::EngineObject::lookup(h));
        if (!o) continue;
        gw::Vec3 p = o->position();
        if (p.x < kWrapBelow) {
            p.x += kWrapBy;
            o->setPosition(p);
        }
    }
}

void GameBenchScene::destroyAll() {
    for (gw::Handle h : enemies)
        if (auto* o = static_cast<gw::SceneObject*>(gw::EngineObject::lookup(h))) engine.scene().destroy(*o);
    // The handles go at once, so enemyCount() is 0 even while the objects wait for the end of the
    // frame.
    enemies.clear();
}

} // namespace gwbench
