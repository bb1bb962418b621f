#include "platform/core/engine_types.hpp"
#include "platform/screen/camera.hpp"

namespace gw {

void registerScreenTypes() {
    Camera::staticType();
}

} // namespace gw
