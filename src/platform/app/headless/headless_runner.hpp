#pragma once
// Runs scenes without a window: a fixed real frame time, so a run is a pure function of seed,
// scene and input; optional event trace and final state dump.

#include "platform/app/headless/input_script.hpp"
#include "platform/app/headless/input_source.hpp"
#include "platform/app/headless/run_observer.hpp"
#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gw {

class Engine;

struct HeadlessOptions {
    std::optional<int> sceneIndex; ///< --scene N
    std::string sceneFile;         ///< --scene-file PATH (index 1 unless --scene is given too)
    std::string sceneDir;          ///< where menu.json and game.json live
    std::optional<long> frames;    ///< --frames F
    std::optional<double> seconds; ///< --seconds S (of real time at the fixed frame time)
    double dt = 1.0 / 60.0;        ///< --dt D, real seconds per frame
    std::uint64_t seed = 0;        ///< --seed S (0: from the clock)
    std::string dataDir;           ///< --data-dir DIR ("" = values kept in memory for the run)
    bool memoryStore = false;      ///< keep persistent values in memory only
    int screenWidth = 1280, screenHeight = 720;
    std::string traceFile;                ///< --trace FILE ("-" for stdout)
    std::string dumpFile;                 ///< --dump FILE
    bool dumpAll = false;                 ///< --dump-all: private state and templates in the dump too
    bool adsFailLoads = false;            ///< --ads-fail-loads: the simulated ad SDK's loads all fail
    std::vector<SceneOverride> overrides; ///< --set
    bool quiet = false;                   ///< debug log not on stderr
    bool verbose = false;                 ///< the game's diagnostic lines on stderr too
    std::string inputFile;                ///< --input FILE, scripted actions
    std::string recordFile;               ///< --record FILE, every applied action with the run's settings
    std::string replayFile;               ///< --replay FILE, a recorded run (its settings win)
    std::string replayBytes;              ///< a recorded run's bytes, instead of replayFile
    std::ostream* traceStream = nullptr;  ///< the trace to a stream instead of traceFile
    /// The persistent values the run starts with, in memory (a recording's); unset: the store.
    std::optional<std::map<std::string, std::int32_t>> storeValues;
    std::optional<double> adAutoDismissSeconds;  ///< the simulated ads wait this long (0: forever)
    std::map<std::string, std::string> settings; ///< the engine's text settings at the start
    std::string scenesHash;                      ///< a recording's scene set: refused unless the scenes match
    nlohmann::json recordInfo;                   ///< what the recording says of the game, written back as is
    /// The real seconds a frame of a window would have measured: each goes through the window's
    /// frame quantiser and the frames run on the quantised times (what a window game records).
    std::function<double(long frame)> wallFrameSeconds;
    std::function<std::unique_ptr<InputSource>()> autoplay; ///< --autoplay
    /// The hero --autoplay plays: a recording names it instead of holding the bot's every action
    /// (the bot is a pure function of the game), and a replay asks `botNamed` for it.
    std::string autoplayName;
    std::function<std::unique_ptr<InputSource>(const std::string& name)> botNamed;
    std::function<std::unique_ptr<RunObserver>()> observer; ///< the game's run summary
    bool summary = true;                                    ///< print the summary at the end
    bool untilGameOver = false; ///< --until-game-over: stop early once the observer is finished
};

/// The scene files by index (0 menu, 1 game) in a scene folder.
std::vector<std::string> scenePathsIn(const std::string& sceneDir);
/// The scene folder of a built or installed game: $GRAVEWATCH_SCENES, else beside the executable
/// (findDataDir).
std::string defaultSceneDir(const std::string& executablePath);
/// "" when `sceneDir` holds the game's scenes; else where the executable looked for them and how
/// to name the folder (--scene-dir, GRAVEWATCH_SCENES).
std::string missingScenesMessage(const std::string& executablePath, const std::string& sceneDir);

/// Every object of the running scene with its serialized fields, as JSON; with `all`, also each
/// component's private state and the scene's templates.
std::string dumpScene(Engine& engine, bool all = false);

/// Sets up an engine as a run of `options` has it (screen, ads, settings, store, scenes, --set
/// values), before its first scene loads; false after a message on `err`. `scenesHash` receives
/// the scene set's hash when a recording is made or checked.
bool configureEngine(Engine& engine, const HeadlessOptions& options, std::string& scenesHash, std::ostream& err);

class HeadlessRunner {
public:
    explicit HeadlessRunner(HeadlessOptions options);
    /// Runs to the end; returns the exit code (0 ran, 2 a scene, script or replay could not be
    /// read, the game halted, or an output could not be written). The summary goes to `out`,
    /// problems to `err`.
    int run(std::ostream& out, std::ostream& err);
    /// Reads the recorded run at `path`: its settings into `options` (they win), its actions into
    /// `actions`. False with the problem ("file:line: what is wrong") written to `err`.
    static bool readReplay(const std::string& path, HeadlessOptions& options, std::vector<InputAction>& actions,
                           std::ostream& err);
    /// The same for a recording's bytes; `label` names it in messages.
    static bool readReplayBytes(const std::string& bytes, const std::string& label, HeadlessOptions& options,
                                std::vector<InputAction>& actions, std::ostream& err);

private:
    long framesToRun() const; ///< --frames, or --seconds turned into frames at --dt

    HeadlessOptions options_;
};

} // namespace gw
