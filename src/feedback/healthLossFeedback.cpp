/*
 * Polls the game manager's health in update, compares it with the value seen the update before and
 * turns a drop into one burst of effects. The pulse is started in lost but drawn by the apply call
 * at the end of update, so it keeps moving in updates without a loss.
 */
#include "feedback/healthLossFeedback.hpp"

#include "flow/GameManager.hpp"
#include "platform/core/engine.hpp"

#include <string>

namespace game {

GW_DEFINE_COMPONENT(healthLossFeedback)

namespace {
constexpr gw::Color kStoneGlow{255, 72, 48, 255};
} // namespace

void healthLossFeedback::reflect(gw::TypeBuilder<healthLossFeedback>& t) {
    t.field("stone", &healthLossFeedback::stone)
        .field("popup", &healthLossFeedback::popup)
        .field("healthLabel", &healthLossFeedback::healthLabel)
        .field("sound", &healthLossFeedback::sound)
        .field("vibrateMs", &healthLossFeedback::vibrateMs);
}

void healthLossFeedback::start() {
    if (GameManager::instance.exists()) lastHealth_ = GameManager::instance->PlayerHealth;
    if (healthLabel.exists()) pulse_.attach(*healthLabel);
}

void healthLossFeedback::update() {
    const double now = engine().time().realtimeSinceStartup();
    if (GameManager* gm = GameManager::instance.get()) {
        // Going from 3 to 1 between two updates gives one call with 2 points; a rise only moves
        // the remembered value.
        if (gm->PlayerHealth < lastHealth_) lost(lastHealth_ - gm->PlayerHealth, now);
        lastHealth_ = gm->PlayerHealth;
    }
    if (healthLabel.exists()) pulse_.apply(now);
}

void healthLossFeedback::lost(std::int32_t points, double now) {
    if (stone.exists()) stone->flash(kStoneGlow, now, now + kStoneFlashSeconds);
    if (risingText* text = popup.get()) {
        // The sum restarts from 0 once the popup has gone: a second point lost while "-1" shows
        // makes "-2".
        shownLoss_ = (text->showing() ? shownLoss_ : 0) + points;
        text->show("-" + std::to_string(shownLoss_));
    }
    pulse_.start(now);
    if (sound.exists()) sound->play();
    if (vibrateMs > 0 && engine().audio().listenerVolume() > 0) engine().haptics().pulse(vibrateMs);
}

} // namespace game
