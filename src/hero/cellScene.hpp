#pragma once
// A flag on scene objects tagged "cell": mage bolts clear it (nothing in the game sets it).

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

namespace game {

class cellScene final : public gw::Component {
    GW_COMPONENT(cellScene)
public:
    static void reflect(gw::TypeBuilder<cellScene>& t);

    bool isTouch = false;
};

} // namespace game
