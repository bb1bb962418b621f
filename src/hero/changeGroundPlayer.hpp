#pragma once
// Switches the hero between the ground (gravity scale 20, ground speed) and stairs (no gravity,
// 1.3 times faster), keeping ControlActiveCharacter.statusGround up to date.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

class changeGroundPlayer final : public gw::Component {
    GW_COMPONENT(changeGroundPlayer)
public:
    static void reflect(gw::TypeBuilder<changeGroundPlayer>& t);

private:
    bool isSpeed = false;

    void start() override;
    void onTriggerStay(gw::SceneObject& other) override;
    void onTriggerExit(gw::SceneObject& other) override;
    void TimeChangeCollider();
    void freeBothAxes();
};
