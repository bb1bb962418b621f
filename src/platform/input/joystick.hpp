#pragma once
// The on-screen joystick: a widget whose knob the player drags inside its circle, centred on the
// widget's rectangle. While it is held it writes the axes "Horizontal" and "Vertical" (each in
// [-1, 1], right and up positive) into the engine's input every frame; inside the dead zone
// (a fraction of the radius) both read 0, and a drag beyond the radius reads as on the rim.
// Release (pointer up, or the widget leaving the live hierarchy) zeroes both axes. Keyboard,
// gamepad and scripts write the same axes.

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
    void onDisable() override;
    /// Drag while held: the pointer's screen position (the input phase calls it).
    void drag(Vec2 pixel);
    /// Writes the current axes into the engine's input (the input phase calls it every frame
    /// while held, so a device writing the same axes earlier in the frame does not cancel it).
    void applyAxes();
    /// Lets go: knob centred, both axes 0.
    void release();
    bool held() const { return held_; }
    /// The knob's offset from the centre, each axis in [-1, 1] (0 inside the dead zone).
    Vec2 knob() const { return knob_; }
    const std::string& horizontalAxis() const { return horizontalAxis_; }
    const std::string& verticalAxis() const { return verticalAxis_; }

private:
    std::string horizontalAxis_ = "Horizontal";
    std::string verticalAxis_ = "Vertical";
    float radius_ = 80; // reference pixels
    float deadZone_ = 0.1f;
    bool held_ = false;
    Vec2 knob_;
};

} // namespace gw
