#include "platform/core/engine.hpp"

#include "platform/core/contract.hpp"
#include "platform/scenefile/scene_override.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>

namespace gw {

namespace {

thread_local Engine* currentEngine = nullptr;
// Engines are made on many threads at once (the lab): their numbers come from one counter.
std::atomic<std::uint32_t> enginesMade{0};

std::uint64_t seedOrClock(std::uint64_t seed) {
    if (seed != 0) return seed;
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(const Options& options)
    : store_(std::make_unique<MemoryIntStore>()), textStore_(std::make_unique<MemoryTextStore>()),
      ads_(makeNullAdsSdk()), board_(makeNullBoardClient()), random_(seedOrClock(options.seed)),
      contractChecks_(options.contractChecks), serial_(++enginesMade) {
    becomeCurrent();
    log_.setQuiet(options.quietLog);
    log_.setVerbose(options.verboseLog);
    audio_.setTrace(&trace_);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    scene_ = std::make_unique<Scene>(*this, -1);
}

void Engine::setSceneOverrides(std::vector<SceneOverride> overrides) { overrides_ = std::move(overrides); }

const std::vector<SceneOverride>& Engine::sceneOverrides() const { return overrides_; }

Engine::~Engine() {
    Engine* const before = currentEngine;
    becomeCurrent(); // the scene's destroy hooks are this engine's code
    scene_->clear();
    scene_.reset();
    physics_.reset();
    currentEngine = nullptr;
    RandomSource::makeCurrent(nullptr);
    EngineObject::setCurrentEngine(0);
    if (before && before != this) before->becomeCurrent();
}

Engine* Engine::current() { return currentEngine; }

void Engine::makeCurrent() {
    checkThread("makeCurrent");
    becomeCurrent();
}

void Engine::becomeCurrent() {
    currentEngine = this;
    RandomSource::makeCurrent(&random_);
    EngineObject::setCurrentEngine(serial_);
}

void Engine::checkThread(const char* what) const {
    if (std::this_thread::get_id() == owner_) return;
    std::ostringstream message;
    message << "engine #" << serial_ << " belongs to thread " << owner_ << ": " << what << " called from thread "
            << std::this_thread::get_id();
    contractFailed(message.str());
}

void Engine::setSingleton(std::size_t slot, Handle handle) {
    if (slot >= singletons_.size()) singletons_.resize(slot + 1);
    singletons_[slot] = handle;
}

std::string Engine::setting(const std::string& key, const std::string& fallback) const {
    auto it = settings_.find(key);
    return it == settings_.end() ? fallback : it->second;
}

bool Engine::loadScene(int index, std::vector<std::string>* errors) {
    checkThread("loadScene");
    if (index < 0 || index >= static_cast<int>(scenePaths_.size())) {
        const std::string what = "scene " + std::to_string(index) + " does not exist (the game has " +
                                 std::to_string(scenePaths_.size()) + ")";
        if (errors) errors->push_back(what);
        else reportOnce(what);
        return false;
    }
    return loadSceneFile(scenePaths_[static_cast<std::size_t>(index)], index, errors);
}

bool Engine::loadSceneFile(const std::string& path, int index, std::vector<std::string>* errors) {
    checkThread("loadSceneFile");
    becomeCurrent();
    auto next = std::make_unique<Scene>(*this, index);
    std::vector<std::string> problems;
    next->setDeferAwake(true);
    if (!SceneLoader::load(path, *next, problems)) {
        next.reset();
        // The caller that asks for the problems reports them; otherwise the log gets them.
        if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
        else
            for (const auto& p : problems) reportOnce(p);
        return false;
    }
    // The old scene goes first, so the new scene's singletons find the old ones dead.
    scene_->clear();
    scene_ = std::move(next);
    physicsAccumulator_ = 0;
    textEntry_.close(); // a typed line belongs to the scene that opened it: keys are the game's again
    if (trace_.wants("scene")) trace_.emit("scene", {{"index", index}});
    scene_->awakePending();
    for (auto& hook : sceneLoadedHooks_) hook(*scene_);
    return true;
}

void Engine::setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    audio_.backend().setSuspended(suspended);
}

void Engine::reportOnce(const std::string& what) {
    for (const auto& f : failures_)
        if (f == what) return;
    failures_.push_back(what);
    log_.write("error: " + what);
}

/*
 * One frame, always in this order:
 *  1. Input: the driver has set the joystick axes and queued pointer events before this call;
 *     the advertising SDK advances on real time and delivers its loaded notifications.
 *  2. Physics steps on scaled game time, fixed step 0.02 s, as many as the accumulated game time
 *     asks (none while the time scale is 0), each: positions written by code pushed to the
 *     bodies, physics-step hooks, the world step, the queued trigger contacts (begin, continue
 *     for every touching pair, end), body positions back to the objects.
 *  3. Pointer events: down / up on widgets, taps on widgets and world shapes, button commands;
 *     then pointer events aimed at objects directly (scripts, bots, keyboard shortcuts).
 *  4. First-frame hooks, then per-frame hooks, in creation order.
 *  5. Scheduled calls that have come due (due order, ties in scheduling order), then routines.
 *  6. End of frame: destruction, then a requested scene load.
 *  7. Drawing is the windowed driver's, after this returns.
 * While suspended (app in the background, an interstitial showing) only real time and the frame
 * count advance.
 */
void Engine::runFrame(double realSeconds) {
    checkThread("runFrame");
    becomeCurrent();
    if (halted()) return;
    store_->retrySave(); // what a busy lock held back, without waiting
    if (suspended()) {
        time_.advanceRealOnly(realSeconds);
        ads_->update(realSeconds);
        // A finger lifted while suspended must still reach its widget (a held joystick would stay
        // held); presses and taps made on an ad or in the background are dropped.
        auto& pending = input_.pending();
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [](const PointerEvent& e) { return e.kind != PointerEvent::Kind::Up; }),
                      pending.end());
        input_.pendingDirect().clear();
        return;
    }
    time_.beginFrame(realSeconds);
    ads_->update(realSeconds);

    runPhysicsSteps();
    if (halted()) return;

    dispatchPointerEvents(*this, input_.pending());
    deliverDirectPointerEvents(*this, input_.pendingDirect());

    scene_->runStarts();
    scene_->runUpdates();

    scheduler_.runDue(time_.gameTime(), [this](Component& c, const MethodInfo& m) {
        scene_->guarded(c, m.name.c_str(), [&] { m.call(c); });
    });
    scene_->runRoutines();

    scene_->flushDestroyed();
    applyRequestedScene();
}

void Engine::runPhysicsSteps() {
    physicsAccumulator_ += time_.deltaTime();
    // The small tolerance keeps 0.02 + 0.02 + ... from leaving a step behind to rounding.
    constexpr double kTolerance = 1e-7;
    std::string problem;
    while (physicsAccumulator_ + kTolerance >= GameTime::kFixedStep) {
        physicsAccumulator_ -= GameTime::kFixedStep;
        if (!physics_->pushPositions(problem)) break;
        time_.setInFixedStep(true);
        scene_->runFixedUpdates();
        time_.setInFixedStep(false);
        if (!physics_->pushPositions(problem)) break;
        physics_->step(GameTime::kFixedStep);
        time_.setInFixedStep(true);
        physics_->dispatchContacts();
        time_.setInFixedStep(false);
        physics_->pullPositions();
    }
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
    if (!problem.empty()) halt(problem);
}

void Engine::halt(const std::string& why) {
    if (!haltReasons_.empty() && haltReasons_.back() == why) return;
    haltReasons_.push_back(why);
    log_.write("error: " + why);
}

void Engine::applyRequestedScene() {
    if (requestedScene_ < 0) return;
    const int index = requestedScene_;
    requestedScene_ = -1;
    if (reseedAtLoad_) random_.reseed(*reseedAtLoad_);
    reseedAtLoad_.reset();
    // The game asked for a scene it cannot have: going on in the old one would hide that.
    std::vector<std::string> errors;
    if (!loadScene(index, &errors))
        for (const auto& e : errors) halt(e);
}

} // namespace gw
