/*
 * Tapping runs the bound command only while interactable_ is set, since && stops before onClick_()
 * otherwise.
 */
#include "platform/ui/button.hpp"

namespace gw {

GW_DEFINE_COMPONENT(Button)

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick_).field("interactable", &Button::interactable_);
}

bool Button::click() { return interactable_ && onClick_(); }

} // namespace gw
