/*
 * Makes the spawn record's fields known by name; the hero selection code reads and updates them
 * during play.
 */
#include "hero/changeCharacter.hpp"

namespace game {

GW_DEFINE_COMPONENT(changeCharacter)

void changeCharacter::reflect(gw::TypeBuilder<changeCharacter>& t) {
    t.field("spawnPosition", &changeCharacter::spawnPosition)
        .field("selectionPointPosition", &changeCharacter::selectionPointPosition)
        .field("countPlayerInScene", &changeCharacter::countPlayerInScene);
}

} // namespace game
