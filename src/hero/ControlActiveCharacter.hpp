#pragma once
// Steers the active hero from the joystick, and holds the reference to it through which every
// other hero behaviour reaches the hero. Facing and animation follow the axes of the previous
// frame; the movement uses this frame's axes, unnormalised.
// Other folders talk to it, so its header is here; its code is in src/hero/ControlActiveCharacter.cpp.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/singleton.hpp"
#include "platform/core/type_builder.hpp"

namespace game {

class ControlActiveCharacter final : public gw::Component {
    GW_COMPONENT(ControlActiveCharacter)
public:
    static void reflect(gw::TypeBuilder<ControlActiveCharacter>& t);

private:
    gw::Vec3 position;

public:
    gw::Ref<gw::SceneObject> staticPlayer;
    bool statusGround = false;
    static gw::Singleton<ControlActiveCharacter> instance;

    /// The active hero (instance.staticPlayer), or null when there is none or it was destroyed.
    static gw::SceneObject* activeHero();

private:
    void awake() override;
    void update() override;
};

} // namespace game
