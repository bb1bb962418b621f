/*
 * Plays a scene without a window for a set time and then draws one picture of where it got to.
 * run() sets up the engine with its store, ads, board and scene paths before loading the scene,
 * steps it frame by frame while feeding in scripted actions, and waits for the board if there is
 * one. The renderer is made only after the last step, so nothing is drawn on the way. A failure
 * that ends the run returns 2 with its reason on the error stream.
 */
#include "platform/app/windowed/shot_runner.hpp"

#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/app/headless/input_script.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/offscreen_frame.hpp"
#include "platform/render/scene_renderer.hpp"
#include "platform/render/sprite_cache.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/store/file_int_store.hpp"

#include <chrono>
#include <cmath>
#include <ostream>
#include <thread>

namespace gw {

ShotRunner::ShotRunner(ShotOptions options) : options_(std::move(options)) {}

int ShotRunner::run(std::ostream& err) {
    TextRenderer text;
    std::string problem;
    // The font is loaded first, so a missing one is reported before any of the scene is run. The
    // text gets its renderer much later, once the offscreen frame exists.
    if (!text.load(TextRenderer::fontPath(options_.fontPath), problem)) {
        err << "gravewatch shot: " << problem << '\n';
        return 2;
    }

    Engine::Options eo;
    eo.seed = options_.seed;
    eo.quietLog = true;
    Engine engine(eo);
    // Problems of the run (a broken sprite, a failed hook) still reach the person taking the shot.
    engine.log().addSink([&err](std::string_view line) {
        // rfind with position 0 tests whether the line starts with the word. The "input, frame N"
        // lines written below for failed actions pass this filter.
        if (line.rfind("error:", 0) == 0 || line.rfind("sprite ", 0) == 0 || line.rfind("input", 0) == 0)
            err << line << '\n';
    });
    engine.screen().setSize(options_.width, options_.height);
    if (!options_.dataDir.empty())
        engine.setStore(std::make_unique<FileIntStore>(options_.dataDir,
                                                       [&engine](const std::string& m) { engine.log().write(m); }));
    engine.setAds(std::make_unique<SimulatedAdsSdk>(nullptr));
    if (options_.makeBoard)
        if (auto board = options_.makeBoard()) engine.setBoard(std::move(board));
    engine.setScenePaths(scenePathsIn(options_.sceneDir));
    engine.setSceneOverrides(options_.overrides);

    std::vector<std::string> errors;
    // A scene file without an index runs as index 1, because the option's default of -1 means none
    // was given.
    const bool loaded =
        options_.sceneFile.empty()
            ? engine.loadScene(options_.sceneIndex, &errors)
            : engine.loadSceneFile(options_.sceneFile, options_.sceneIndex >= 0 ? options_.sceneIndex : 1, &errors);
    if (!loaded) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }
    std::vector<InputAction> actions;
    if (!options_.inputFile.empty() && !InputScript::load(options_.inputFile, options_.dt, actions, errors)) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }

    const long frames = static_cast<long>(framesFor(options_.after, options_.dt));
    std::size_t next = 0;
    for (long frame = 0; frame < frames; ++frame) {
        // next only moves forward, so the actions are expected in frame order. An action for frame
        // 3 is applied just before the fourth runFrame(), and one stamped at or past the last
        // frame is not applied at all.
        for (; next < actions.size() && actions[next].frame <= frame; ++next)
            if (!applyInputAction(engine, actions[next], problem))
                engine.log().write("input, frame " + std::to_string(frame) + ": " + problem);
        engine.runFrame(options_.dt);
        // A halted engine ends the shot with its reasons instead of a picture.
        if (engine.halted()) {
            for (const auto& why : engine.haltReasons()) err << why << '\n';
            return 2;
        }
    }

    // What the scene asked the board for: answered within 30 s of real time, frames of dt meanwhile.
    for (int wait = 0; wait < 1800 && options_.makeBoard && engine.board().busy(); ++wait) {
        // 1800 waits of 16 ms come to 28.8 s, plus the time the frames take. Each wait also moves
        // the scene on by dt, so the picture may show a later moment than the one asked for.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        engine.runFrame(options_.dt);
    }

    OffscreenFrame frame(options_.width, options_.height);
    if (!frame.valid()) {
        err << "gravewatch shot: no software renderer: " << frame.error() << '\n';
        return 2;
    }
    // Declared after the frame, so the sprites and the scene renderer are destroyed before the
    // renderer they draw with.
    SpriteCache sprites(frame.renderer(), options_.assetDir,
                        [&engine](const std::string& m) { engine.log().write(m); });
    text.setRenderer(frame.renderer());
    SceneRenderer renderer(frame.renderer(), sprites, text);
    renderer.draw(engine, options_.width, options_.height);
    if (!frame.writePng(options_.out, problem)) {
        err << "gravewatch shot: " << problem << '\n';
        return 2;
    }
    return 0;
}

} // namespace gw
