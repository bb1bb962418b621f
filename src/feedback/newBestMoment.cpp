/*
 * Compares the stored best wave at creation with the one stored when the game is first seen to be
 * over, and swaps the panel's texts once if it rose. Until the manager reports game over, update
 * does nothing; then the end time and the verdict are taken a single time, and later updates wait
 * out the delay and drive the pulse.
 */
#include "feedback/newBestMoment.hpp"

#include "flow/GameManager.hpp"
#include "platform/core/engine.hpp"

namespace game {

GW_DEFINE_COMPONENT(newBestMoment)

namespace {
constexpr const char* kBestKey = "TopWave";
} // namespace

void newBestMoment::reflect(gw::TypeBuilder<newBestMoment>& t) {
    t.field("bestText", &newBestMoment::bestText)
        .field("newBestText", &newBestMoment::newBestText)
        .field("sound", &newBestMoment::sound)
        .field("delay", &newBestMoment::delay);
}

void newBestMoment::awake() {
    // Read at creation, before the game's first spawn tick can record a wave.
    bestAtStart_ = engine().store().get(kBestKey);
}

void newBestMoment::update() {
    const GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->isGameOver()) return;
    const double now = engine().time().realtimeSinceStartup();
    if (overAt_ < 0) {
        overAt_ = now;
        rose_ = engine().store().get(kBestKey) > bestAtStart_;
    }
    // With a delay of 1 and the end seen at 20.0, this runs in the first update at 21.0 or later.
    if (rose_ && !shown_ && now >= overAt_ + delay) {
        shown_ = true;
        if (gw::SceneObject* best = bestText.get()) best->setActive(false);
        if (gw::TextLabel* label = newBestText.get()) {
            label->object().setActive(true);
            pulse_.attach(*label);
            pulse_.start(now);
        }
        if (sound.exists()) sound->play();
    }
    if (shown_ && newBestText.exists()) pulse_.apply(now);
}

} // namespace game
