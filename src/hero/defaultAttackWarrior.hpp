#pragma once
// The warrior's hit zone (the hero's first child): on a hold-repeat strike it hits the first
// enemy it touches and switches itself off.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <cstdint>

namespace game {

class defaultAttackWarrior final : public gw::Component {
    GW_COMPONENT(defaultAttackWarrior)
public:
    static void reflect(gw::TypeBuilder<defaultAttackWarrior>& t);

    /// Each activation of the zone counts its contacts afresh.
    void onEnable() override;

private:
    std::int32_t count = 0;

    void onTriggerEnter(gw::SceneObject& other) override;
};

} // namespace game
