#pragma once
// The engine: the services every component calls on, the current scene, scene loading by index,
// and runFrame(), the one place where the order of a frame is fixed.

#include "platform/ads/ads_sdk.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/board/board_client.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/singleton.hpp"
#include "platform/input/haptics.hpp"
#include "platform/input/input.hpp"
#include "platform/input/text_entry.hpp"
#include "platform/log/debug_log.hpp"
#include "platform/log/event_trace.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/random/random.hpp"
#include "platform/scenefile/scene_loader.hpp"
#include "platform/screen/screen.hpp"
#include "platform/store/int_store.hpp"
#include "platform/store/text_store.hpp"
#include "platform/time/game_time.hpp"
#include "platform/time/scheduler.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gw {

/// Everything one run needs lives here (random sequence, singletons, scene overrides), so several
/// engines run at once, one a thread, each a pure function of its seed, scenes, overrides and
/// input. An engine and its objects stay on the thread that made it: running a frame, loading a
/// scene, making it current or looking up a handle from another thread is a contract failure.
class Engine {
public:
    struct Options {
        std::uint64_t seed = 0;     ///< master random seed (0: from the clock)
        bool quietLog = false;      ///< debug log only to sinks, not stderr
        bool verboseLog = false;    ///< the game's diagnostic log lines on stderr too
        bool contractChecks = true; ///< scene loads run the registered contract checks
    };

    Engine();
    explicit Engine(const Options& options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    GameTime& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    DebugLog& log() { return log_; }
    EventTrace& trace() { return trace_; }
    IntStore& store() { return *store_; }
    void setStore(std::unique_ptr<IntStore> store) { store_ = std::move(store); }
    /// The player's text values kept across launches (in memory unless the driver sets a file).
    TextStore& textStore() { return *textStore_; }
    void setTextStore(std::unique_ptr<TextStore> store) { textStore_ = std::move(store); }
    /// The line the player types into, when the game opens one (a name).
    TextEntry& textEntry() { return textEntry_; }
    PhysicsWorld& physics() { return *physics_; }
    AudioSystem& audio() { return audio_; }
    AdsSdk& ads() { return *ads_; }
    void setAds(std::unique_ptr<AdsSdk> ads) { ads_ = std::move(ads); }
    /// The leaderboard (a client with no address unless the driver sets one).
    BoardClient& board() { return *board_; }
    void setBoard(std::unique_ptr<BoardClient> board) { board_ = std::move(board); }
    Screen& screen() { return screen_; }
    Input& input() { return input_; }
    /// Vibration of the device the player holds (counted only, headless).
    Haptics& haptics() { return haptics_; }
    /// This run's master random sequence (what gw::Random draws from while this engine is current).
    RandomSource& random() { return random_; }
    /// Named text settings (the ad unit identifier, ...), from the command line or a settings file.
    std::string setting(const std::string& key, const std::string& fallback = "") const;
    void setSetting(const std::string& key, std::string value) { settings_[key] = std::move(value); }

    /// The running scene (an empty one before the first load).
    Scene& scene() { return *scene_; }

    /// Scene files by index (0 the main menu, 1 the game).
    void setScenePaths(std::vector<std::string> paths) { scenePaths_ = std::move(paths); }
    const std::vector<std::string>& scenePaths() const { return scenePaths_; }
    /// Replaces the current scene by scene `index` now; false (with `errors` filled, each
    /// "file: json-path: problem", and the current scene left untouched) when it cannot load.
    bool loadScene(int index, std::vector<std::string>* errors = nullptr);
    /// The same for a scene file outside the catalogue.
    bool loadSceneFile(const std::string& path, int index, std::vector<std::string>* errors = nullptr);
    /// Loads scene `index` at the end of this frame (what the game's commands use).
    void requestSceneLoad(int index) { requestedScene_ = index; }
    /// The random sequence restarts from `seed` just before the requested scene loads (the daily
    /// game: the same waves for everyone whatever was drawn before).
    void requestReseed(std::uint64_t seed) { reseedAtLoad_ = seed; }
    /// Values applied to every later scene load of this engine (the command line's --set).
    void setSceneOverrides(std::vector<SceneOverride> overrides);
    const std::vector<SceneOverride>& sceneOverrides() const;
    /// Whether scene loads run the registered contract checks (off for tests of bare scenes).
    bool contractChecks() const { return contractChecks_; }
    /// Called after every scene load with the new scene (tools hook the trace here).
    void onSceneLoaded(std::function<void(Scene&)> hook) { sceneLoadedHooks_.push_back(std::move(hook)); }

    /// Runs one frame of `realSeconds` real time (see the frame order in engine.cpp).
    void runFrame(double realSeconds);
    /// The game is suspended (app in background, an interstitial on screen): frames advance real
    /// time only.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_ || ads_->showing(); }

    /// Stops the game: a requested scene failed to load, or a body left the range physics
    /// computes with. Later frames do nothing; the drivers end the run with the reasons (exit 2).
    void halt(const std::string& why);
    bool halted() const { return !haltReasons_.empty(); }
    /// Why the game stopped, each "file: json-path: problem" or "object: problem".
    const std::vector<std::string>& haltReasons() const { return haltReasons_; }

    /// Logs a failure once per distinct text (contract violations caught around hooks).
    void reportOnce(const std::string& what);
    /// Failures caught so far (tests assert there are none).
    const std::vector<std::string>& failures() const { return failures_; }

    /// This thread's engine: the one that last ran code on it (made, loaded a scene, ran a frame
    /// or was made current), or null. Singletons and random draws of game code go through it.
    static Engine* current();
    /// Makes this engine current on this thread: needed only before calling into the game code
    /// of one engine while another one is current on the same thread.
    void makeCurrent();
    /// This engine's number in the process (from 1), which its objects' handles carry.
    std::uint32_t serial() const { return serial_; }
    /// The thread that made this engine, the only one that may run it.
    std::thread::id owner() const { return owner_; }

private:
    // The singletons' storage, by slot: reached through gw::Singleton alone (singleton.hpp).
    friend Handle detail::singletonHandle(std::size_t slot);
    friend void detail::setSingletonHandle(std::size_t slot, const Component* target);
    Handle singleton(std::size_t slot) const { return slot < singletons_.size() ? singletons_[slot] : Handle{}; }
    void setSingleton(std::size_t slot, Handle handle);

    /// Contract: the caller is the owner thread (`what` names the call in the message).
    void checkThread(const char* what) const;
    void becomeCurrent();
    void applyRequestedScene();
    void runPhysicsSteps();

    GameTime time_;
    Scheduler scheduler_;
    DebugLog log_;
    EventTrace trace_{time_};
    std::unique_ptr<IntStore> store_;
    std::unique_ptr<TextStore> textStore_;
    TextEntry textEntry_;
    std::unique_ptr<PhysicsWorld> physics_;
    AudioSystem audio_;
    std::unique_ptr<AdsSdk> ads_;
    std::unique_ptr<BoardClient> board_;
    Screen screen_;
    Input input_;
    Haptics haptics_;
    RandomSource random_;
    std::vector<SceneOverride> overrides_;
    std::vector<Handle> singletons_;
    std::unordered_map<std::string, std::string> settings_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::string> scenePaths_;
    std::vector<std::function<void(Scene&)>> sceneLoadedHooks_;
    std::vector<std::string> failures_;
    std::vector<std::string> haltReasons_;
    double physicsAccumulator_ = 0;
    int requestedScene_ = -1;
    std::optional<std::uint64_t> reseedAtLoad_;
    bool suspended_ = false;
    bool contractChecks_ = true;
    std::uint32_t serial_;
    std::thread::id owner_ = std::this_thread::get_id();
};

/// The input phase of a frame: hit-tests pointer events against widgets and world shapes and
/// delivers pointer down / up, taps and button commands. Lives with the UI widgets.
void dispatchPointerEvents(Engine& engine, std::vector<PointerEvent>& events);
/// Pointer events aimed at an object (scripts, bots, keyboard shortcuts), delivered as if the
/// pointer had hit it: a tap presses its Button, then its tap hooks run.
void deliverDirectPointerEvents(Engine& engine, std::vector<DirectPointerEvent>& events);

} // namespace gw
