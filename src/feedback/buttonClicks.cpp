/*
 * Walks the scene once on awake and sets the click sound of each button it finds, an empty one for
 * those listed in quiet.
 */
#include "feedback/buttonClicks.hpp"

#include "game/common/forEachSceneItem.hpp"

#include <algorithm>

namespace game {

GW_DEFINE_COMPONENT(buttonClicks)

void buttonClicks::reflect(gw::TypeBuilder<buttonClicks>& t) {
    t.field("clip", &buttonClicks::clip).field("quiet", &buttonClicks::quiet);
}

void buttonClicks::awake() {
    forEachSceneItem(scene(), [&](gw::SceneObject& o) {
        gw::Button* button = o.getComponent<gw::Button>();
        if (!button) return;
        // Compares by identity; button is not null here, so a quiet entry that resolves to null
        // matches nothing.
        const bool silent = std::any_of(quiet.begin(), quiet.end(), [&](const auto& q) { return q.get() == button; });
        button->setClickSound(silent ? std::string() : clip);
    });
}

} // namespace game
