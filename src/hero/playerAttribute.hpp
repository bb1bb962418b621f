#pragma once
// A hero's record: tuning values from its template and the flags the hero behaviours share.
// Other folders talk to it, so its header is here; its code is in src/hero/playerAttribute.cpp.

#include "game/common/classCharacter.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

namespace game {

class playerAttribute final : public gw::Component {
    GW_COMPONENT(playerAttribute)
public:
    static void reflect(gw::TypeBuilder<playerAttribute>& t);

    bool status = false;
    bool attack = false;
    float speed = 0;
    float normalSpeed = 5;
    float timeAttack = 0;
    bool flip = false;
    float damage = 0;
    classCharacter _classCharacter = classCharacter::Archer;
};

} // namespace game
