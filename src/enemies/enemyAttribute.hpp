#pragma once
// An enemy's shared record: health, health bar, kind-choice range (kept on the templates by the
// wave tables), crowding flag and count (read by the mage bolt) and the death bookkeeping.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <cstdint>

class enemyAttribute final : public gw::Component {
    GW_COMPONENT(enemyAttribute)
public:
    static void reflect(gw::TypeBuilder<enemyAttribute>& t);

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
    bool isPlaySoundDied = false;
public:
    bool isTriggersEnemy = false;
    std::int32_t countISTriggersEnemy = 1;
private:
    bool isDiedStartInvoke = false;
public:
    bool massAttack = true;
};
