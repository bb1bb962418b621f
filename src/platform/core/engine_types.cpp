/*
 * One call runs the registration functions of all six areas in fixed order.
 */
#include "platform/core/engine_types.hpp"

namespace gw {

void registerEngineTypes() {
    registerPhysicsTypes();
    registerUiTypes();
    registerAnimTypes();
    registerAudioTypes();
    registerInputTypes();
    registerScreenTypes();
}

} // namespace gw
