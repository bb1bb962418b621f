#include "platform/ui/button.hpp"

#include "platform/core/engine.hpp"

namespace gw {

GW_DEFINE_COMPONENT(Button)

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick_).field("interactable", &Button::interactable_);
}

bool Button::click() {
    if (!interactable_ || !onClick_()) return false;
    // After the command, so the sound toggle's click is heard when it turns the sound on.
    if (!clickSound_.empty()) engine().audio().playInterfaceSound(clickSound_);
    return true;
}

} // namespace gw
