/*
 * Shows the object's children one at a time as hints, moving on when the player has done the
 * hint's action or its patience has run out. start() shows child 0 or switches the object off;
 * update() then follows the freeze, lets watchPlayer() record actions, and calls next() when the
 * hint is due. Actions gather as bits in done_ whichever hint is up, so one done early already
 * counts for a later hint.
 */
#include "feedback/firstGameHints.hpp"

#include "hero/ControlActiveCharacter.hpp"
#include "game/common/forEachSceneItem.hpp"
#include "game/common/gameEvents.hpp"
#include "flow/GameManager.hpp"
#include "platform/core/engine.hpp"

#include <algorithm>

namespace game {

GW_DEFINE_COMPONENT(firstGameHints)

void firstGameHints::reflect(gw::TypeBuilder<firstGameHints>& t) {
    t.field("teaches", &firstGameHints::teaches)
        .field("minSeconds", &firstGameHints::minSeconds)
        .field("patience", &firstGameHints::patience)
        .field("climbRise", &firstGameHints::climbRise)
        .field("attackButton", &firstGameHints::attackButton)
        .field("attackGauge", &firstGameHints::attackGauge);
}

void firstGameHints::checkScene(gw::Scene& scene, std::vector<std::string>& problems) {
    forEachSceneItem(scene, [&](gw::SceneObject& o) {
        const firstGameHints* hints = o.getComponent<firstGameHints>();
        if (hints && hints->teaches.size() != o.childCount())
            problems.push_back(o.path() + ": firstGameHints teaches " + std::to_string(hints->teaches.size()) +
                               " actions for " + std::to_string(o.childCount()) + " hints (one a hint)");
    });
}

void firstGameHints::start() {
    if (engine().store().get(kShownKey) != 0 || object().childCount() == 0) {
        object().setActive(false);
        return;
    }
    show(0);
}

void firstGameHints::update() {
    // Behind the pause or game-over panel the hint steps aside; game time stands still meanwhile.
    const GameManager* gm = GameManager::instance.get();
    const bool hide = gm && gm->holdsFrozen();
    if (hide != hidden_) {
        hidden_ = hide;
        if (gw::SceneObject* hint = object().child(static_cast<std::size_t>(showing_))) hint->setActive(!hide);
    }
    // Actions count at normal speed only, while the timer below runs on whatever game time passes.
    if (engine().time().timeScale() == 1.0f) watchPlayer();
    shownFor_ += engine().time().deltaTime();
    if (shownFor_ < minSeconds) return;
    const auto index = static_cast<std::size_t>(showing_);
    // A hint without an entry in teaches counts as none, which is always done, so it leaves after
    // minSeconds. With the defaults, a learned hint goes after 1.5 seconds at the soonest and an
    // ignored one after 15.
    if (done(index < teaches.size() ? teaches[index] : hintAction::none) || shownFor_ >= patience) next();
}

void firstGameHints::onTap() {
    // The tapped hint gives way to the next one at once.
    if (showing_ >= 0) next();
}

void firstGameHints::watchPlayer() {
    const auto learn = [this](hintAction a) { done_ |= 1u << static_cast<int>(a); };
    const gw::Input& input = engine().input();
    if (input.axis("Horizontal") != 0.0f) learn(hintAction::move);
    const gw::Button* button = attackButton.get();
    const gw::FillImage* gauge = attackGauge.get();
    if ((button && button->pressed()) || (gauge && gauge->fillAmount() > 0)) learn(hintAction::attack);
    gw::SceneObject* hero = ControlActiveCharacter::activeHero();
    if (!hero) return;
    const float y = hero->position().y;
    // The first hero seen sets the starting height. Measured from the initial 0 instead, a hero
    // merely standing at y 6 would count as having climbed.
    if (!heroSeen_) {
        heroSeen_ = true;
        firstHero_ = hero;
        lowestHeroY_ = y;
    }
    lowestHeroY_ = std::min(lowestHeroY_, y);
    // The rise is taken from the lowest point so far, not from the start: with climbRise 6, a hero
    // who starts at 10 and drops to 4 has climbed on returning to 10.
    if (y - lowestHeroY_ >= climbRise) learn(hintAction::climb);
    // Compared with the first hero, not the previous one; the bit stays set if the player swaps
    // back.
    if (firstHero_.get() != hero) learn(hintAction::swap);
}

void firstGameHints::next() {
    // With 3 children, index 2 is the last: 2 + 1 >= 3 ends the series and switches the whole
    // object off.
    if (showing_ + 1 >= static_cast<int>(object().childCount())) {
        showing_ = -1;
        object().setActive(false);
        return;
    }
    show(showing_ + 1);
}

void firstGameHints::show(int index) {
    showing_ = index;
    shownFor_ = 0;
    // While hidden_ is set no child is turned on; showing_ already names the new hint, and
    // update() shows it when the freeze ends.
    for (std::size_t i = 0; i < object().childCount(); ++i)
        object().child(i)->setActive(static_cast<int>(i) == index && !hidden_);
    // Seen for good once the last one is up: a player who left before it meets them all again.
    if (index + 1 == static_cast<int>(object().childCount())) game::storeInt(engine(), kShownKey, 1);
}

} // namespace game
