#include "platform/core/engine_types.hpp"

namespace gw {

void registerScreenTypes() {}

} // namespace gw
