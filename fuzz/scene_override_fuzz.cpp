// The --set text on the shipped game scene: either refused as malformed, refused with problems
// that each name the scene file and the override, or a scene that loads and runs a few frames.

#include "fuzz_support.hpp"
#include "game_fuzz_support.hpp"

#include "platform/core/engine.hpp"
#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"

#include <string>
#include <vector>

namespace {
const std::string kGame = GW_SOURCE_DIR "/scenes/game.json";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gw::fuzz::prepareGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One override a line, as several --set flags.
    const std::string text = gw::fuzz::text(data, size);
    std::vector<gw::SceneOverride> overrides;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        gw::SceneOverride o;
        std::string error;
        const bool parsed = gw::SceneOverride::parse(text.substr(start, end - start), o, error);
        gw::fuzz::require(parsed == error.empty(), "an override parses exactly when it reports no problem");
        if (!parsed) return 0;
        overrides.push_back(std::move(o));
        start = end + 1;
    }
    std::vector<std::string> errors;
    if (!gw::SceneLoader::checkOverrideTargets(overrides, {kGame}, errors)) {
        for (const auto& e : errors) gw::fuzz::require(e.rfind("--set ", 0) == 0, "a stray override is named");
        return 0;
    }
    gw::Engine engine(gw::Engine::Options{.seed = 3, .quietLog = true});
    engine.setScenePaths({kGame, kGame});
    engine.setSceneOverrides(overrides);
    const bool loaded = engine.loadScene(1, &errors);
    gw::fuzz::require(loaded == errors.empty(), "a load succeeds exactly when it reports no problem");
    for (const auto& e : errors) gw::fuzz::require(e.rfind(kGame + ": ", 0) == 0, "every problem names the scene file");
    if (!loaded) return 0;
    for (int i = 0; i < 10 && !engine.halted(); ++i) engine.runFrame(1.0 / 60);
    return 0;
}
