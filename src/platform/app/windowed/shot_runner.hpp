#pragma once
// `gravewatch shot`: runs a scene headless for some seconds at 1/60 s frames (like `sim`, with an
// optional input script) and draws the frame reached with SDL's software renderer into a PNG.
// No display is needed. Persistent values stay in memory unless a data folder is given, so a
// screenshot never touches the player's best wave.

#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class BoardClient;

struct ShotOptions {
    int sceneIndex = -1;   ///< --scene N
    std::string sceneFile; ///< --scene-file PATH (index 1 unless --scene is given too)
    std::string sceneDir;  ///< menu.json and game.json
    std::string assetDir;  ///< sprites and sounds
    std::string fontPath;  ///< --font ("" = $GRAVEWATCH_FONT or DejaVu Sans)
    double after = 0;      ///< --after SECONDS of real time before the frame is drawn
    double dt = 1.0 / 60.0;
    int width = 1280, height = 720;
    std::string inputFile;                ///< --input FILE, scripted actions (the sim's format)
    std::uint64_t seed = 1;               ///< --seed
    std::string dataDir;                  ///< --data-dir ("" = memory only)
    std::string out;                      ///< --out FILE.png
    std::vector<SceneOverride> overrides; ///< --set, as for `sim`
    /// --board URL: a leaderboard the scene reads; the frame is drawn once its answers came.
    std::function<std::unique_ptr<BoardClient>()> makeBoard;
};

class ShotRunner {
public:
    explicit ShotRunner(ShotOptions options);
    /// Runs and writes the PNG; 0 on success, 2 with a message on `err` when a scene, script,
    /// font or the output cannot be used.
    int run(std::ostream& err);

private:
    ShotOptions options_;
};

} // namespace gw
