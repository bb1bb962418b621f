#pragma once
// Runs scenes without a window: a fixed real frame time, so a run is a pure function of seed,
// scene and input; optional event trace and final state dump.

#include "platform/app/headless/input_script.hpp"
#include "platform/scenefile/scene_loader.hpp"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gw {

class Engine;

/// Decides input each frame (the autoplay bot): actions to apply before the frame runs.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void decide(Engine& engine, long frame, std::vector<InputAction>& out) = 0;
};

/// Watches a run (through the event trace) and writes a summary at its end.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void attach(Engine& engine) = 0;
    virtual void summary(Engine& engine, std::ostream& out) = 0;
    /// True once the run has nothing more to show (the game is over); --until-game-over stops then.
    virtual bool finished() const { return false; }
};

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
    /// A recorded run its caller has read (readReplayText): its actions; its settings are these options'.
    std::optional<std::vector<InputAction>> replayActions;
    std::function<std::unique_ptr<InputSource>()> autoplay; ///< --autoplay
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
    /// The same for a recorded run held in memory; `path` names it in the messages.
    static bool readReplayText(const std::string& text, const std::string& path, HeadlessOptions& options,
                               std::vector<InputAction>& actions, std::ostream& err);

private:
    long framesToRun() const; ///< --frames, or --seconds turned into frames at --dt

    HeadlessOptions options_;
};

} // namespace gw
