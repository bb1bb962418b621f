#pragma once
// Switches the hero between the ground (gravity scale 20, ground speed) and stairs (no gravity,
// 1.3 times faster), keeping ControlActiveCharacter.statusGround up to date.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

namespace gw {
class Body2D;
}
class playerAttribute;

class changeGroundPlayer final : public gw::Component {
    GW_COMPONENT(changeGroundPlayer)
public:
    static void reflect(gw::TypeBuilder<changeGroundPlayer>& t);

private:
    bool isSpeed = false;
    // Its object's body and record, taken at creation: contacts can come before the first frame.
    gw::Body2D* body_ = nullptr;
    playerAttribute* attr_ = nullptr;

    void awake() override;
    void start() override;
    void onTriggerStay(gw::SceneObject& other) override;
    void onTriggerExit(gw::SceneObject& other) override;
    void TimeChangeCollider();
    void freeBothAxes();
};
