#pragma once
// Runs scenes without a window: a fixed real frame time, so a run is a pure function of seed,
// scene and input; optional event trace and final state dump.

#include "platform/scenefile/scene_loader.hpp"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace gw {

class Engine;

struct HeadlessOptions {
    std::optional<int> sceneIndex;         ///< --scene N
    std::string sceneFile;                 ///< --scene-file PATH (index 1 unless --scene is given too)
    std::string sceneDir;                  ///< where menu.json and game.json live
    std::optional<long> frames;            ///< --frames F
    std::optional<double> seconds;         ///< --seconds S (of real time at the fixed frame time)
    double dt = 1.0 / 60.0;                ///< --dt D, real seconds per frame
    std::uint64_t seed = 0;                ///< --seed S (0: from the clock)
    std::string dataDir;                   ///< --data-dir DIR ("" = the user's data folder)
    bool memoryStore = false;              ///< keep persistent values in memory only
    int screenWidth = 1280, screenHeight = 720;
    std::string traceFile;                 ///< --trace FILE ("-" for stdout)
    std::string dumpFile;                  ///< --dump FILE
    std::vector<SceneOverride> overrides;  ///< --set
    bool quiet = false;                    ///< debug log not on stderr
};

/// The scene files by index (0 menu, 1 game) in a scene folder.
std::vector<std::string> scenePathsIn(const std::string& sceneDir);
/// The scene folder of an installed or built game: $GRAVEWATCH_SCENES, next to the executable,
/// or the source tree's scenes/.
std::string defaultSceneDir(const std::string& executablePath);

/// Every object of the running scene with its serialized fields, as JSON.
std::string dumpScene(Engine& engine);

class HeadlessRunner {
public:
    explicit HeadlessRunner(HeadlessOptions options);
    /// Runs to the end; returns the exit code (0 ran, 2 the scene could not be loaded).
    int run(std::ostream& err);

private:
    HeadlessOptions options_;
};

} // namespace gw
