#include "platform/core/engine_types.hpp"

namespace gw {

void registerUiTypes() {}

} // namespace gw
