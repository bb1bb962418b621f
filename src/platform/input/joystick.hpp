#pragma once
// The on-screen joystick: a widget whose knob the player drags inside its circle. It writes the
// axes "Horizontal" and "Vertical" (each in [-1, 1], 0 inside the dead zone) into the engine's
// input every frame while it is held; keyboard, gamepad and scripts write the same axes.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"

#include <string>

namespace gw {

class Joystick final : public Component {
    GW_COMPONENT(Joystick)
public:
    static void reflect(TypeBuilder<Joystick>& t);

    void onPointerDown() override;
    void onPointerUp() override;
    /// Drag while held: the pointer's screen position (the input phase calls it).
    void drag(Vec2 pixel);
    bool held() const { return held_; }
    /// The knob's offset from the centre, each axis in [-1, 1].
    Vec2 knob() const { return knob_; }

private:
    std::string horizontalAxis_ = "Horizontal";
    std::string verticalAxis_ = "Vertical";
    float radius_ = 80;   // reference pixels
    float deadZone_ = 0.1f;
    bool held_ = false;
    Vec2 knob_;
};

} // namespace gw
