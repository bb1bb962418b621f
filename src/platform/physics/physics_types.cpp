#include "platform/core/engine_types.hpp"

namespace gw {

void registerPhysicsTypes() {}

} // namespace gw
