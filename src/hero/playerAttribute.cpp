/*
 * Registers the hero record's component type and ties each of its data members to a text name; no
 * behaviour lives here.
 */
#include "hero/playerAttribute.hpp"

namespace game {

GW_DEFINE_COMPONENT(playerAttribute)

void playerAttribute::reflect(gw::TypeBuilder<playerAttribute>& t) {
    // A member added to the class stays unknown to the builder until it is listed here too.
    t.field("status", &playerAttribute::status)
        .field("attack", &playerAttribute::attack)
        .field("speed", &playerAttribute::speed)
        .field("normalSpeed", &playerAttribute::normalSpeed)
        .field("timeAttack", &playerAttribute::timeAttack)
        .field("flip", &playerAttribute::flip)
        .field("damage", &playerAttribute::damage)
        .field("_classCharacter", &playerAttribute::_classCharacter);
}

} // namespace game
