// The scene-file loader on any text: a scene, or a list of problems that each name the file, with
// nothing left of a refused scene; a loaded scene survives its creation hooks and a few frames.

#include "fuzz_support.hpp"
#include "game_fuzz_support.hpp"

#include "platform/core/engine.hpp"
#include "platform/scenefile/scene_loader.hpp"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gw::fuzz::prepareGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gw::Engine engine(gw::Engine::Options{.seed = 7, .quietLog = true});
    gw::Scene& scene = engine.scene();
    scene.setDeferAwake(true);
    std::vector<std::string> errors;
    const bool loaded = gw::SceneLoader::loadText(gw::fuzz::text(data, size), "fuzz.json", scene, errors);

    gw::fuzz::require(loaded == errors.empty(), "a load succeeds exactly when it reports no problem");
    for (const auto& e : errors) gw::fuzz::require(e.rfind("fuzz.json: ", 0) == 0, "every problem names the file");
    if (!loaded) {
        gw::fuzz::require(scene.liveObjectCount() == 0, "a refused scene leaves no object behind");
        return 0;
    }
    scene.setDeferAwake(false);
    scene.awakePending();
    for (int i = 0; i < 3; ++i) engine.runFrame(1.0 / 60);
    return 0;
}
