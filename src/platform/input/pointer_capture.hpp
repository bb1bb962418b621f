#pragma once
// Engine-internal: which widget a pointer went down on, so its up (and a joystick's drag) reaches the same
// widget however far the pointer moves. One entry per pointer held.

#include "platform/core/handle.hpp"

namespace gw {

struct PointerCapture {
    int pointerId = 0;
    Handle receiver; ///< the scene object that got the down
    Handle joystick; ///< the Joystick on it being dragged, if any
};

} // namespace gw
