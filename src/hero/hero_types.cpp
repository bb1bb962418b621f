#include "game/game_types.hpp"

#include "hero/ControlActiveCharacter.hpp"
#include "hero/changeCharacter.hpp"
#include "hero/playerAttribute.hpp"

namespace gw {

void registerHeroTypes() {
    playerAttribute::staticType();
    ControlActiveCharacter::staticType();
    changeCharacter::staticType();
}

} // namespace gw
