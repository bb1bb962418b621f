#include "platform/core/engine_types.hpp"

namespace gw {

void registerAudioTypes() {}

} // namespace gw
