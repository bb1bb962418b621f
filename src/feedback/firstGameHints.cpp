/*
 * Shows the object's children one at a time as hints, and switches the object off when they run
 * out or were shown before. update() turns game time into a child index, and a tap moves that
 * clock forward.
 */
#include "feedback/firstGameHints.hpp"

#include "game/common/gameEvents.hpp"
#include "platform/core/engine.hpp"

#include <cmath>

namespace game {

GW_DEFINE_COMPONENT(firstGameHints)

namespace {
constexpr const char* kShownKey = "HintsShown";
} // namespace

void firstGameHints::reflect(gw::TypeBuilder<firstGameHints>& t) {
    t.field("firstDelay", &firstGameHints::firstDelay).field("secondsEach", &firstGameHints::secondsEach);
}

void firstGameHints::start() {
    if (engine().store().get(kShownKey) != 0) {
        object().setActive(false);
        return;
    }
    // Stored before any hint appears, so a game left halfway still counts as shown.
    game::storeInt(engine(), kShownKey, 1);
    show(-1);
}

void firstGameHints::update() {
    clock_ += engine().time().deltaTime();
    // With the defaults, a clock of 6 gives floor(4.8 / 4) = 1, the second child.
    const double due = clock_ < firstDelay ? -1 : std::floor((clock_ - firstDelay) / secondsEach);
    if (due >= static_cast<double>(object().childCount())) {
        object().setActive(false);
        return;
    }
    if (due != showing_) show(static_cast<int>(due));
}

void firstGameHints::onTap() {
    // The tapped hint gives way to the next one at once.
    if (showing_ >= 0) clock_ = firstDelay + (showing_ + 1) * static_cast<double>(secondsEach);
    update();
}

void firstGameHints::show(int index) {
    showing_ = index;
    for (std::size_t i = 0; i < object().childCount(); ++i) object().child(i)->setActive(static_cast<int>(i) == index);
}

} // namespace game
