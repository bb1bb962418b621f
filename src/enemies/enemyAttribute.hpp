#pragma once
// An enemy's shared record: health, health bar, kind-choice range (kept on the templates by the
// wave tables), crowding flag and count (read by the mage bolt) and the death bookkeeping.
// Its behaviour: the bar made on the first frame and kept beside the enemy, the crowding counters,
// and the death (body drops, sound and animation, removal one second of game time later).
// Other folders talk to it, so its header is here; its code is in src/enemies/enemyAttribute.cpp.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <cstdint>
#include <string>
#include <limits>
#include <vector>

namespace game {

class enemyAttribute final : public gw::Component {
    GW_COMPONENT(enemyAttribute)
public:
    static void reflect(gw::TypeBuilder<enemyAttribute>& t);

    // Members grouped by size, so that nothing pads.
    float Health = 0;
    float maxHealth = 0;

private:
    gw::Ref<gw::SceneObject> healthBar;

public:
    gw::Ref<gw::SceneObject> worldCanvas;
    gw::Ref<gw::SceneObject> dinamicHealthBar;
    float _randomChangeTypeMin = 0;
    float _randomChangeTypeMax = 0;

private:
    // What the bar's fill was last given (NaN: nothing yet): an unchanged health leaves the fill
    // object unread, as most frames of a crowd do.
    float shownFill_ = std::numeric_limits<float>::quiet_NaN();

public:
    std::int32_t countISTriggersEnemy = 1;

private:
    std::uint32_t reparentsSeen_ = 0; // SceneObject::reparents() when barRidesAnchor_ was found

public:
    bool isTriggersEnemy = false;
    bool massAttack = true;

private:
    bool isPlaySoundDied = false;
    bool isDiedStartInvoke = false;
    // The bar hangs under child 0 at its very origin, unturned: it is exactly where the anchor is
    // whatever the enemy does, so a frame need not read either while no object changed parent
    // (this component alone places the bar).
    bool barRidesAnchor_ = false;

public:
    /// Clones the health-bar template at child 0, hangs it under child 0 and keeps it as dinamicHealthBar.
    void instanceHealthBar();

    /// Scene-contract check: every enemy (template or object) carries what this class uses untested.
    static void checkScene(gw::Scene& scene, std::vector<std::string>& problems);

private:
    void start() override;
    void update() override;
    void onDestroy() override;
    void onTriggerEnter(gw::SceneObject& other) override;
    void onTriggerExit(gw::SceneObject& other) override;
    void Died();
};

} // namespace game
