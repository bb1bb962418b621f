#pragma once
// What the windowed game is started with (the no-argument command's flags).

#include "platform/scenefile/scene_loader.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace gw {

struct WindowedOptions {
    int width = 1280, height = 720;       ///< --screen WxH: the window's size in points
    bool fullscreen = false;              ///< --fullscreen: the whole desktop
    std::string dataDir;                  ///< --data-dir ("" = the user's data folder)
    std::string sceneDir;                 ///< --scene-dir: menu.json and game.json
    std::string assetDir;                 ///< assets/sprites and assets/sounds
    std::string fontPath;                 ///< --font ("" = $GRAVEWATCH_FONT or DejaVu Sans)
    std::uint64_t seed = 0;               ///< --seed (0: from the clock)
    std::string screenshot;               ///< --screenshot FILE: the window's frame as a PNG, then quit
    double screenshotAfter = 2;           ///< --screenshot-after SECONDS of real time
    std::vector<SceneOverride> overrides; ///< values set on every scene load (the web page's ?set=)
    bool deferAudio = false;              ///< the device opens on openAudio(), not in open()
    bool verbose = false;                 ///< --verbose: the game's diagnostic log lines on stderr
#ifdef __EMSCRIPTEN__
    bool coverUpright = false; ///< the phone page covers an upright phone itself
#else
    bool coverUpright = true; ///< a window taller than wide is covered and the game waits
#endif
};

} // namespace gw
