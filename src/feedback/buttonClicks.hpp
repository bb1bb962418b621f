#pragma once
// Gives every button of the scene its click sound at creation, but for the ones listed as quiet
// (the attack button answers with the hero's own sounds, many times a second).

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/ui/button.hpp"

#include <string>
#include <vector>

namespace game {

class buttonClicks final : public gw::Component {
    GW_COMPONENT(buttonClicks)
public:
    static void reflect(gw::TypeBuilder<buttonClicks>& t);

    /// The clip every button clicks with.
    std::string clip = "button_click";
    /// Buttons that stay silent.
    std::vector<gw::Ref<gw::Button>> quiet;

private:
    void awake() override;
};

} // namespace game
