#include "hero/ControlActiveCharacter.hpp"

GW_DEFINE_COMPONENT(ControlActiveCharacter)

gw::Ref<ControlActiveCharacter> ControlActiveCharacter::instance;

void ControlActiveCharacter::reflect(gw::TypeBuilder<ControlActiveCharacter>& t) {
    t.field("staticPlayer", &ControlActiveCharacter::staticPlayer)
        .field("statusGround", &ControlActiveCharacter::statusGround);
}
