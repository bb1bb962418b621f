#pragma once
// What the windowed game is started with (the no-argument command's flags).

#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class BoardClient;
class Engine;
class InputSource;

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
    std::string traceFile;                ///< --trace FILE: the event trace, as `sim --trace` writes it
    std::string recordFile;               ///< --record FILE: the whole session, written when it ends
    bool keepRecordings = true;           ///< each game kept in the store folder's recordings/
    int gameScene = 1;                    ///< the scene that is one game
    /// What the game knows of the game being played: the wave now, and whether it is over.
    std::function<int(Engine&)> waveOf;
    std::function<bool(Engine&)> gameOver;
    /// The built-in player of a recording that names one (to watch it).
    std::function<std::unique_ptr<InputSource>(const std::string& name)> botNamed;
    /// Called once a game's recording is kept (the browser writes its files to IndexedDB then).
    std::function<void()> onGameKept;
    /// --board URL: the leaderboard's address, kept in the text store for later launches ("off"
    /// forgets it; "" takes the kept one).
    std::string boardAddress;
    /// Makes the board client for an address (unset: no board), its queue in `dataFolder`; `log`
    /// is the game's, for the game thread only.
    std::function<std::unique_ptr<BoardClient>(const std::string& address, const std::string& dataFolder,
                                               std::function<void(const std::string&)> log)>
        makeBoard;
#ifdef __EMSCRIPTEN__
    bool coverUpright = false; ///< the phone page covers an upright phone itself
#else
    bool coverUpright = true; ///< a window taller than wide is covered and the game waits
#endif
};

} // namespace gw
