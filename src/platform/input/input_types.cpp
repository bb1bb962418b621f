/*
 * Obtains Joystick's component type through its staticType() when input types are registered.
 */
#include "platform/core/engine_types.hpp"
#include "platform/input/joystick.hpp"

namespace gw {

void registerInputTypes() { Joystick::staticType(); }

} // namespace gw
