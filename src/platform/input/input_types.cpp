#include "platform/core/engine_types.hpp"

namespace gw {

void registerInputTypes() {}

} // namespace gw
