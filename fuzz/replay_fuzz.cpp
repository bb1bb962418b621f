// The replay reader on any file: settings and actions, or one problem naming the file and line.
// A replay that reads is then run as the runner would, for a few frames of the real scenes (the
// file's own scene path is not opened: a fuzzer must not read files it names).

#include "fuzz_support.hpp"
#include "game_fuzz_support.hpp"

#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string replayPath;
constexpr long kMaxFrames = 4;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gw::fuzz::prepareGame();
    replayPath = gw::fuzz::scratchFolder("replay") + "/run.replay";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(replayPath, std::ios::binary | std::ios::trunc);
        out << gw::fuzz::text(data, size);
    }
    gw::HeadlessOptions options;
    std::vector<gw::InputAction> actions;
    std::ostringstream err;
    const bool ok = gw::HeadlessRunner::readReplay(replayPath, options, actions, err);
    gw::fuzz::require(ok == err.str().empty(), "a replay reads exactly when it reports no problem");
    if (!ok) {
        gw::fuzz::require(err.str().rfind(replayPath, 0) == 0, "the problem names the file");
        return 0;
    }
    gw::fuzz::require(options.dt > 0 && options.dt <= 1 && options.frames && *options.frames >= 0,
                      "a replay that reads has usable settings");

    gw::Engine engine(gw::Engine::Options{.seed = options.seed == 0 ? 1 : options.seed, .quietLog = true});
    engine.screen().setSize(options.screenWidth, options.screenHeight);
    engine.setScenePaths(gw::scenePathsIn(GW_SOURCE_DIR "/scenes"));
    engine.setSceneOverrides(options.overrides);
    std::vector<std::string> errors;
    const bool loaded = engine.loadScene(options.sceneIndex.value_or(0), &errors);
    if (!loaded) return 0;
    const long frames = std::min(*options.frames, kMaxFrames);
    std::size_t next = 0;
    for (long frame = 0; frame < frames; ++frame) {
        // Later actions are pulled into the last frame, so every one of them is applied.
        while (next < actions.size() && (actions[next].frame <= frame || frame == frames - 1)) {
            std::string problem;
            gw::applyInputAction(engine, actions[next++], problem);
        }
        engine.runFrame(options.dt);
    }
    return 0;
}
