#include "platform/core/engine_types.hpp"

namespace gw {

void registerAnimTypes() {}

} // namespace gw
